// One frame of dragging an object: the object moves a pixel, then the live update
// (computation over the full window, field image, threads, markers) and the
// composition of the layers, on the Qt surfaces the windows draw on.
//   500: examples/random500.txt; 10: its first 10 objects. BM_DragFrameWithOverlays
// adds the field lines (16) and the automatic equipotentials, drawn smooth, all
// within the frame (as the windows made them before they moved them off their
// thread; still so up to session::kOverlaysInFrame objects).
//   BM_DragReplay replays a whole drag with both overlays shown, as the windows run
// it: a steady stream of pointer moves (one pixel every 1/60 s for a second), each
// frame taking the latest position (the windows coalesce moves the same way), then
// the pointer at rest and, a move's time later, the button let go. A frame is the
// windows' thread's work: the live update (the overlays in the frame with few
// objects; with many, asked of session::BackgroundOverlays as frames in passing, a
// drag's earlier request let finish, which also draws them; the release asks for
// the full computation), taking a result's layers when one has come, and composing.
// Reported: the time (the mean frame), frame_p90_ms, fps (frames shown a second of
// the drag), lag_max_ms (the longest a drawn overlay trailed the pointer move it
// shows, the release's included), catchup_ms (from the last move until the
// release's overlays are shown) and making_ms (the background's time for one
// result, computed and drawn). The second argument is the background's niceness:
// the windows' (AsyncRunner::kNice) against 0, the windows' own; the third 1 for
// the frames in passing as the windows ask them, 0 for each summed in full.
#include "nullcontrols.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "qt/qtsurface.h"
#include "fieldlines/potentialgrid.h"
#include "render/compose.h"
#include "render/overlaydrawing.h"
#include "render/smoothoverlays.h"
#include "session/backgroundoverlays.h"
#include "session/liveupdate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace zorvane;

// What a drag works on: the first `count` objects of the 500-object workload and the
// window's layers, as the windows hold them.
struct DragScene {
    explicit DragScene(std::int64_t count)
    {
        if (!objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", model->table).ok())
            std::abort();
        model->table.liczba_ob = static_cast<std::int32_t>(count);
        model->weights = render::chooseScheme(true);
        field::prepareCompute();
    }
    std::unique_ptr<session::Model> model = std::make_unique<session::Model>();
    qt::QtSurface obraz{500, 500};
    qt::QtSurface nitki{500, 500};
    qt::QtSurface obiekty_i{500, 500};
    qt::QtSurface picture{500, 500};
    const render::Surface* layers[3] = {&obraz, &nitki, &obiekty_i};
};

void dragFrames(benchmark::State& state, bool overlays)
{
    DragScene scene(state.range(0));
    auto& [model, obraz, nitki, obiekty_i, picture, layers] = scene;
    session::LiveSettings settings;
    settings.draw.mnoz = 2000;
    settings.fieldComputed = true;
    settings.threadsShown = true;
    settings.dragging = true;
    settings.overlays = {.fieldLines = overlays, .equipotentials = overlays};
    render::OverlayLayer lines(500, 500);
    render::OverlayLayer levels(500, 500);
    bench::NullControls controls;

    objects::Tobiekt dragged = model->table.obiekty[0];
    for (auto _ : state) {
        dragged.x = dragged.x == 250 ? 251 : 250;
        objects::replaceObject(model->table, 0, dragged);
        (void)session::liveUpdate(*model, {obraz, nitki, obiekty_i, &lines, &levels}, settings, controls);
        render::compose(layers, render::kButtonFace, picture);
        if (overlays) {
            render::composeOver(lines, picture);
            render::composeOver(levels, picture);
        }
        benchmark::DoNotOptimize(picture.pixel(250, 250));
    }
}
void BM_DragFrame(benchmark::State& state)
{
    dragFrames(state, false);
}
void BM_DragFrameWithOverlays(benchmark::State& state)
{
    fieldlines::prepareGrids();
    dragFrames(state, true);
}
// Drawing the overlays of one computation into their layers, smooth: the part of
// applying a result that is not the computation.
void BM_DrawOverlaysSmooth(benchmark::State& state)
{
    auto table = std::make_unique<objects::ObjectTable>();
    if (!objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", *table).ok())
        std::abort();
    table->liczba_ob = static_cast<std::int32_t>(state.range(0));
    fieldlines::Overlays made;
    if (!fieldlines::computeOverlays(table->inUse(), {500, 500}, {.fieldLines = true, .equipotentials = true}, made)
             .ok())
        std::abort();
    render::OverlayLayer lines(500, 500);
    render::OverlayLayer levels(500, 500);
    for (auto _ : state) {
        render::drawFieldLinesSmooth(lines, made.fieldLines);
        render::drawEquipotentialsSmooth(levels, made.equipotentials);
        benchmark::DoNotOptimize(lines.premultiplied(250, 250));
    }
}
BENCHMARK(BM_DrawOverlaysSmooth)->Arg(500)->Arg(10)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_DragReplay(benchmark::State& state)
{
    fieldlines::prepareGrids();
    DragScene scene(state.range(0));
    auto& [model, obraz, nitki, obiekty_i, picture, layers] = scene;
    render::OverlayLayer lines(500, 500);
    render::OverlayLayer levels(500, 500);
    bench::NullControls controls;
    session::LiveSettings settings;
    settings.draw.mnoz = 2000;
    settings.fieldComputed = true;
    settings.threadsShown = true;
    settings.overlays = {.fieldLines = true, .equipotentials = true};
    settings.overlaysInBackground = !session::overlaysInFrame(model->table.inUse().size());
    session::BackgroundOverlays background({}, static_cast<int>(state.range(1)));
    const bool inPassing = state.range(2) != 0;

    constexpr auto kMoveEvery = std::chrono::microseconds(16667);
    constexpr int kMoves = 60;
    const objects::Tobiekt original = model->table.obiekty[0];
    double p90Sum = 0;
    double fpsSum = 0;
    double lagSum = 0;
    double catchUpSum = 0;
    double makingSum = 0;
    int made = 0;
    for (auto _ : state) {
        std::vector<double> frames;
        std::map<std::uint64_t, Clock::time_point> movedAt; // request -> the move it shows
        double lagMax = 0;
        int shownMove = -1;
        int moveFrames = 0;
        const Clock::time_point start = Clock::now();
        Clock::time_point lastMove = start;
        bool caughtUp = false;
        bool released = false;
        double catchUp = 0;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const int move = std::min(static_cast<int>((now - start) / kMoveEvery), kMoves - 1);
            bool work = false;
            if (move != shownMove) {
                // A frame for the pointer's latest position.
                shownMove = move;
                lastMove = start + move * kMoveEvery;
                objects::Tobiekt moved = original;
                moved.x = original.x + move;
                objects::replaceObject(model->table, 0, moved);
                settings.dragging = true;
                (void)session::liveUpdate(*model, {obraz, nitki, obiekty_i, &lines, &levels}, settings, controls);
                if (settings.overlaysInBackground) {
                    const auto inUse = model->table.inUse();
                    session::OverlayJob job{.objects = {inUse.begin(), inUse.end()},
                                            .window = {settings.compute.bndx, settings.compute.bndy},
                                            .settings = settings.overlays,
                                            .inPassing = inPassing};
                    movedAt[background.request(std::move(job), true)] = lastMove;
                }
                ++moveFrames;
                work = true;
            } else if (!released && now - start >= kMoves * kMoveEvery) {
                // The button let go a move's time after the last move: the full
                // computation, in place of the frame in passing.
                released = true;
                if (settings.overlaysInBackground) {
                    const auto inUse = model->table.inUse();
                    session::OverlayJob job{.objects = {inUse.begin(), inUse.end()},
                                            .window = {settings.compute.bndx, settings.compute.bndy},
                                            .settings = settings.overlays};
                    movedAt[background.request(std::move(job), false)] = lastMove;
                }
            }
            if (std::optional<session::OverlayResult> result = background.take()) {
                // Drawn by the background: the windows take the layers as they are.
                lines = std::move(*result->linesLayer);
                levels = std::move(*result->levelsLayer);
                const Clock::time_point shown = Clock::now();
                makingSum += ms(result->finished - result->started);
                ++made;
                lagMax = std::max(lagMax, ms(shown - movedAt[result->id]));
                if (released && result->id == background.latest()) {
                    caughtUp = true;
                    catchUp = ms(shown - lastMove);
                }
                work = true;
            }
            if (work) {
                render::compose(layers, render::kButtonFace, picture);
                render::composeOver(lines, picture);
                render::composeOver(levels, picture);
                benchmark::DoNotOptimize(picture.pixel(250, 250));
                frames.push_back(ms(Clock::now() - now));
            }
            if (released && (caughtUp || !settings.overlaysInBackground))
                break;
            // Idle until the next move or a result, as the event loop would.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        background.waitIdle();
        std::sort(frames.begin(), frames.end());
        double sum = 0;
        for (const double f : frames)
            sum += f;
        p90Sum += frames[frames.size() * 9 / 10];
        fpsSum += moveFrames / ms(lastMove - start + kMoveEvery) * 1000;
        lagSum += lagMax;
        catchUpSum += catchUp;
        state.SetIterationTime(sum / static_cast<double>(frames.size()) / 1000);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["frame_p90_ms"] = p90Sum / n;
    state.counters["fps"] = fpsSum / n;
    state.counters["lag_max_ms"] = lagSum / n;
    state.counters["catchup_ms"] = catchUpSum / n;
    state.counters["making_ms"] = made > 0 ? makingSum / made : 0;
}

BENCHMARK(BM_DragFrame)->Arg(500)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragFrameWithOverlays)->Arg(500)->Arg(40)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragReplay)
    ->Args({500, session::AsyncRunner::kNice, 1})
    ->Args({500, session::AsyncRunner::kNice, 0})
    ->Args({500, 0, 1})
    ->Args({10, session::AsyncRunner::kNice, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
BENCHMARK_MAIN();
