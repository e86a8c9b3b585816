#include "session/asyncrunner.h"
#include "session/backgroundoverlays.h"

#include "objects/loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorvane::session {
namespace {

// Posts a task that holds the runner until it is asked to stop; returns once it runs.
// `onStop` runs after the stop request.
template <typename OnStop>
void postHoldingTask(AsyncRunner& runner, OnStop onStop)
{
    // Shared, as the task may still be inside set_value when this returns.
    const auto started = std::make_shared<std::promise<void>>();
    std::future<void> running = started->get_future();
    runner.post(
        [started, onStop](std::stop_token stop) {
            started->set_value();
            while (!stop.stop_requested())
                std::this_thread::yield();
            onStop();
        },
        false);
    running.wait();
}

TEST(AsyncRunner, ANewerTaskReplacesTheWaitingOneAndStopsTheRunningOneWhenAsked)
{
    AsyncRunner runner;
    std::mutex mutex;
    std::vector<std::string> ran;
    std::atomic<bool> stopped{false};
    const auto record = [&](std::string name) {
        const std::lock_guard lock(mutex);
        ran.push_back(std::move(name));
    };
    // The first holds the runner until it is asked to stop.
    postHoldingTask(runner, [&] {
        stopped = true;
        record("first");
    });
    runner.post([&](std::stop_token) { record("second"); }, false);
    runner.post([&](std::stop_token) { record("third"); }, false); // replaces "second"
    EXPECT_TRUE(runner.busy());
    runner.post([&](std::stop_token) { record("fourth"); }, true); // replaces "third", stops "first"
    runner.waitIdle();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "fourth"}));
    EXPECT_FALSE(runner.busy());

    // stopAll: the running one stops, the waiting one never runs.
    postHoldingTask(runner, [] {});
    runner.post([&](std::stop_token) { record("dropped"); }, false);
    runner.stopAll();
    runner.waitIdle();
    EXPECT_EQ(ran.back(), "fourth");
}

TEST(AsyncRunner, EndingStopsTheRunningTask)
{
    std::atomic<bool> stopped{false};
    {
        AsyncRunner runner;
        postHoldingTask(runner, [&] { stopped = true; });
    }
    EXPECT_TRUE(stopped);
}

class Background : public ::testing::Test {
protected:
    Background()
    {
        auto table = std::make_unique<objects::ObjectTable>();
        EXPECT_TRUE(objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", *table).ok());
        const auto all = table->inUse();
        m_objects.assign(all.begin(), all.end());
    }

    OverlayJob job(std::size_t objects, int shift = 0) const
    {
        OverlayJob j{.objects = {m_objects.begin(), m_objects.begin() + static_cast<std::ptrdiff_t>(objects)},
                     .window = {500, 500},
                     .settings = {.fieldLines = true, .equipotentials = true}};
        j.objects[0].x += shift;
        return j;
    }

    static void expectSame(const fieldlines::Overlays& a, const fieldlines::Overlays& b)
    {
        ASSERT_EQ(a.fieldLines.size(), b.fieldLines.size());
        for (std::size_t k = 0; k < a.fieldLines.size(); ++k) {
            ASSERT_EQ(a.fieldLines[k].points, b.fieldLines[k].points);
            ASSERT_EQ(a.fieldLines[k].arrows.size(), b.fieldLines[k].arrows.size());
        }
        ASSERT_EQ(a.equipotentials.levels, b.equipotentials.levels);
        ASSERT_EQ(a.equipotentials.lines.size(), b.equipotentials.lines.size());
        for (std::size_t k = 0; k < a.equipotentials.lines.size(); ++k)
            ASSERT_EQ(a.equipotentials.lines[k].points, b.equipotentials.lines[k].points);
    }

    static fieldlines::Overlays fresh(const OverlayJob& j)
    {
        fieldlines::Overlays out;
        EXPECT_TRUE(fieldlines::computeOverlays(j.objects, j.window, j.settings, out).ok());
        return out;
    }

    std::vector<objects::Tobiekt> m_objects;
};

TEST_F(Background, AReplayedDragEndsWithTheOverlaysOfItsLastFrame)
{
    std::atomic<int> ready{0};
    BackgroundOverlays background([&] { ++ready; });
    // Frames of a drag: each asks anew, letting the one being made finish.
    for (int shift = 1; shift <= 6; ++shift)
        (void)background.request(job(500, shift), true);
    // The end of the drag asks for its last frame again: it is taken over, not begun anew.
    const std::uint64_t last = background.request(job(500, 6), false);
    background.waitIdle();
    EXPECT_FALSE(background.busy());
    const std::optional<OverlayResult> result = background.take();
    ASSERT_TRUE(result.has_value());
    EXPECT_GE(ready.load(), 1);
    EXPECT_EQ(result->id, last);
    EXPECT_EQ(background.latest(), last);
    EXPECT_TRUE(result->status.ok());
    EXPECT_TRUE(result->made.fieldLines && result->made.equipotentials);
    EXPECT_TRUE(sameJob(result->job, job(500, 6)));
    expectSame(result->overlays, fresh(job(500, 6)));
    EXPECT_FALSE(background.take().has_value()); // taken once
}

TEST_F(Background, ADragsFramesInPassingEndWithTheFullComputationAtTheRelease)
{
    BackgroundOverlays background;
    for (int shift = 1; shift <= 6; ++shift) {
        OverlayJob frame = job(500, shift);
        frame.inPassing = true;
        (void)background.request(std::move(frame), true);
    }
    background.waitIdle();
    const std::optional<OverlayResult> passing = background.take();
    ASSERT_TRUE(passing.has_value());
    EXPECT_TRUE(passing->job.inPassing);
    // Traced from grids brought up to date: the same picture to the eye.
    const fieldlines::Overlays full = fresh(job(500, 6));
    EXPECT_EQ(passing->overlays.equipotentials.levels, full.equipotentials.levels);
    EXPECT_NEAR(static_cast<double>(passing->overlays.fieldLines.size()), static_cast<double>(full.fieldLines.size()),
                0.02 * static_cast<double>(full.fieldLines.size()));
    // The release asks for the same objects in full: not taken over by the frame.
    const std::uint64_t last = background.request(job(500, 6), false);
    background.waitIdle();
    const std::optional<OverlayResult> result = background.take();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, last);
    EXPECT_FALSE(result->job.inPassing);
    expectSame(result->overlays, full);
}

TEST_F(Background, CancellingDeliversNothing)
{
    BackgroundOverlays background;
    (void)background.request(job(500, 1), false);
    (void)background.request(job(500, 2), true);
    background.cancel();
    EXPECT_FALSE(background.pending());
    background.waitIdle();
    EXPECT_FALSE(background.take().has_value());

    // A newer request that does not keep the running one: only its own result comes.
    (void)background.request(job(500, 3), false);
    const std::uint64_t newest = background.request(job(500, 4), false);
    background.waitIdle();
    const std::optional<OverlayResult> result = background.take();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, newest);
    expectSame(result->overlays, fresh(job(500, 4)));
}

TEST_F(Background, ARefusedStepStillMakesTheFieldLines)
{
    BackgroundOverlays background;
    OverlayJob refused = job(10);
    refused.settings.levels.step = 1e-9;
    (void)background.request(refused, false);
    background.waitIdle();
    const std::optional<OverlayResult> result = background.take();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->status.ok());
    EXPECT_TRUE(result->made.fieldLines);
    EXPECT_FALSE(result->made.equipotentials);
    OverlayJob linesOnly = job(10);
    linesOnly.settings.equipotentials = false;
    fieldlines::Overlays expected = fresh(linesOnly);
    ASSERT_EQ(result->overlays.fieldLines.size(), expected.fieldLines.size());
}

TEST_F(Background, AStoppedComputationLeavesItsOutputAlone)
{
    // Stopped before it begins and while it runs: nothing is written either way.
    for (const bool early : {true, false}) {
        std::stop_source source;
        if (early)
            source.request_stop();
        fieldlines::Overlays out;
        out.fieldLines.resize(3);
        const OverlayJob j = job(500);
        std::thread stopper;
        if (!early)
            stopper = std::thread([&] { source.request_stop(); });
        const fieldlines::StopCheck check(source);
        EXPECT_TRUE(fieldlines::computeOverlays(j.objects, j.window, j.settings, out, nullptr, check).ok());
        if (stopper.joinable())
            stopper.join();
        if (early) {
            EXPECT_EQ(out.fieldLines.size(), 3u);
        } else {
            // It may have ended before the stop came; then it made everything.
            EXPECT_TRUE(out.fieldLines.size() == 3u || out.fieldLines.size() == fresh(j).fieldLines.size());
        }
    }
    // traceFieldLines returns at once when stopped before it starts.
    std::stop_source stopped;
    stopped.request_stop();
    const fieldlines::Sources sources(job(500).objects);
    const std::stop_token token = stopped.get_token();
    EXPECT_TRUE(fieldlines::traceFieldLines(sources, {500, 500}, {}, fieldlines::StopCheck(token)).empty());
}

} // namespace
} // namespace zorvane::session
