#include "session/backgroundoverlays.h"

#include "field/fieldstate.h"
#include "render/overlaydrawing.h"

#include <algorithm>
#include <utility>

namespace zorvane::session {

bool overlaysInFrame(std::size_t objects)
{
    return objects <= kOverlaysInFrame;
}

bool sameJob(const OverlayJob& a, const OverlayJob& b)
{
    return a.reversed == b.reversed && a.inPassing == b.inPassing && a.window.bndx == b.window.bndx &&
           a.window.bndy == b.window.bndy && a.settings.fieldLines == b.settings.fieldLines &&
           a.settings.lines.n == b.settings.lines.n &&
           a.settings.equipotentials == b.settings.equipotentials && a.settings.levels.step == b.settings.levels.step &&
           std::equal(a.objects.begin(), a.objects.end(), b.objects.begin(), b.objects.end());
}

void BackgroundOverlays::make(const OverlayJob& job, OverlayResult& result, std::stop_token stop)
{
    result.made = job.settings;
    const fieldlines::StopCheck check(stop);
    result.status = job.inPassing ? fieldlines::computeOverlays(job.objects, job.window, job.settings, result.overlays,
                                                                nullptr, check, m_dragGrids.get())
                                  : fieldlines::computeOverlays(job.objects, job.window, job.settings, result.overlays,
                                                                m_grid.get(), check);
    if (!result.status.ok()) {
        // A refused step concerns the equipotentials alone.
        result.made.equipotentials = false;
        if (!job.settings.fieldLines ||
            !fieldlines::computeOverlays(job.objects, job.window, result.made, result.overlays, nullptr, check).ok())
            result.made.fieldLines = false;
    }
    if (stop.stop_requested())
        return;
    if (job.reversed)
        fieldlines::reverseFieldLines(result.overlays.fieldLines);
    if (result.made.equipotentials) {
        result.levelsLayer.emplace(field::kPictureSize, field::kPictureSize);
        render::drawEquipotentialsSmooth(*result.levelsLayer, result.overlays.equipotentials);
    }
    if (result.made.fieldLines) {
        result.linesLayer.emplace(field::kPictureSize, field::kPictureSize);
        render::drawFieldLinesSmooth(*result.linesLayer, result.overlays.fieldLines);
    }
}

BackgroundOverlays::BackgroundOverlays(std::function<void()> ready, int niceness)
    : m_ready(std::move(ready)), m_runner(niceness)
{
}

BackgroundOverlays::~BackgroundOverlays()
{
    // This only asks for a stop. A run already past its last check may still call m_ready until
    // m_runner's destructor has joined the thread.
    cancel();
}

std::uint64_t BackgroundOverlays::request(OverlayJob job, bool keepRunning)
{
    const std::lock_guard lock(m_mutex);
    const std::uint64_t id = ++m_latest;
    const auto now = std::chrono::steady_clock::now();
    if (m_waiting && sameJob(m_waiting->job, job)) {
        m_waiting->id = id;
        if (!keepRunning && m_running) {
            m_running->cancelled = true;
            // Posts the same slot again: it replaces its own waiting task, and the call is made
            // for its stop request to the running one.
            m_runner.post([this, slot = m_waiting](std::stop_token stop) { run(slot, stop); }, true);
        }
        return id;
    }
    if (m_running && !m_running->cancelled && sameJob(m_running->job, job)) {
        // run() reads the id only when it finishes, so the result carries the new one. If request
        // 5 runs, 6 waits and 7 equals 5, then 6 is dropped and the result comes as 7, the latest.
        m_running->id = id;
        if (m_waiting) {
            m_waiting->cancelled = true;
            m_waiting.reset();
            m_runner.dropWaiting();
        }
        return id;
    }
    auto slot = std::make_shared<Slot>(Slot{.job = std::move(job), .id = id, .cancelled = false, .requested = now});
    if (m_waiting)
        m_waiting->cancelled = true;
    m_waiting = slot;
    const bool stopRunning = !keepRunning && m_running != nullptr;
    if (stopRunning)
        m_running->cancelled = true;
    m_runner.post([this, slot](std::stop_token stop) { run(slot, stop); }, stopRunning);
    return id;
}

void BackgroundOverlays::cancel()
{
    const std::lock_guard lock(m_mutex);
    for (const std::shared_ptr<Slot>& slot : {m_waiting, m_running})
        if (slot)
            slot->cancelled = true;
    m_waiting.reset();
    // A finished result that nobody took goes as well. m_running stays set until run() clears it,
    // which is why busy() and pending() look at its flag.
    m_result.reset();
    m_runner.stopAll();
}

std::optional<OverlayResult> BackgroundOverlays::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_result, std::nullopt);
}

std::uint64_t BackgroundOverlays::latest() const
{
    const std::lock_guard lock(m_mutex);
    return m_latest;
}

bool BackgroundOverlays::busy() const
{
    // What was cancelled may still be winding down, but nothing of it will come.
    const std::lock_guard lock(m_mutex);
    return m_waiting != nullptr || (m_running != nullptr && !m_running->cancelled);
}

bool BackgroundOverlays::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_result.has_value() || m_waiting != nullptr || (m_running != nullptr && !m_running->cancelled);
}

void BackgroundOverlays::run(const std::shared_ptr<Slot>& slot, std::stop_token stop)
{
    {
        const std::lock_guard lock(m_mutex);
        if (slot->cancelled)
            return;
        if (m_waiting == slot)
            m_waiting.reset();
        m_running = slot;
    }
    OverlayResult result;
    result.started = std::chrono::steady_clock::now();
    make(slot->job, result, stop);
    {
        const std::lock_guard lock(m_mutex);
        if (m_running == slot)
            m_running.reset();
        if (slot->cancelled || stop.stop_requested())
            return;
        result.id = slot->id;
        result.job = slot->job;
        result.requested = slot->requested;
        result.finished = std::chrono::steady_clock::now();
        if (m_result && m_result->id > result.id)
            return;
        m_result = std::move(result);
    }
    // Called without m_mutex, so the callback may call take(). It must not call waitIdle(): the
    // runner counts as busy until this task returns.
    if (m_ready)
        m_ready();
}

} // namespace zorvane::session
