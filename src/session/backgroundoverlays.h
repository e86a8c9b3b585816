#pragma once

#include "fieldlines/draggrids.h"
#include "fieldlines/overlays.h"
#include "objects/objecttable.h"
#include "platform/status.h"
#include "render/smoothoverlays.h"
#include "session/asyncrunner.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zorvane::session {

// Up to this many objects the overlays are made within the frame or command that
// needs them, as they always were (a frame with them stays within 1/30 s: about 16
// ms of processor time with 10 objects, 23 with 20, 31 with 40); with more they are
// made on the runner's thread while the windows go on.
inline constexpr std::size_t kOverlaysInFrame = 20;
bool overlaysInFrame(std::size_t objects);

// What one computation of overlays is made from: copies, so that the objects may
// change while it runs.
struct OverlayJob {
    std::vector<objects::Tobiekt> objects;
    fieldlines::Window window;
    fieldlines::OverlaySettings settings;
    // The field lines along -F (the positive test charge), in the overlays and drawn.
    bool reversed = false;
    // A drag's frame, shown in passing: made from the grids of the frame before
    // brought up to date (fieldlines/draggrids.h), within rounding of the full sums.
    // Its result is not what a computation of these objects gives.
    bool inPassing = false;
};
bool sameJob(const OverlayJob& a, const OverlayJob& b);

struct OverlayResult {
    std::uint64_t id = 0; // the request's; current when it is still latest()
    OverlayJob job;
    platform::Status status = platform::Status::success();
    fieldlines::Overlays overlays;    // the field lines along F, or -F when job.reversed
    fieldlines::OverlaySettings made; // what `overlays` holds
    // Those made, drawn smooth as the windows show them (drawing them takes about as
    // long as a frame of the field image, so it is done here too).
    std::optional<render::OverlayLayer> linesLayer;
    std::optional<render::OverlayLayer> levelsLayer;
    std::chrono::steady_clock::time_point requested;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point finished;
};

// The windows' overlays made off their thread. Each request gets an id; the result
// of the newest request is current. A newer request replaces one that waits to
// start, and stops the one being made unless asked to keep it: during a drag the one
// being made is let finish and shown in passing, since in a steady stream of moves
// stopping each would leave the overlays standing still until the pointer rests.
// A request for exactly what is being made or waits takes it over instead of
// starting again (the end of a drag asks for its last frame once more).
class BackgroundOverlays {
public:
    // `ready` runs on the runner's thread each time a result can be taken.
    explicit BackgroundOverlays(std::function<void()> ready = {}, int niceness = AsyncRunner::kNice);
    ~BackgroundOverlays();
    BackgroundOverlays(const BackgroundOverlays&) = delete;
    BackgroundOverlays& operator=(const BackgroundOverlays&) = delete;

    std::uint64_t request(OverlayJob job, bool keepRunning);
    // Stops what is being made and drops what waits: no result of theirs comes.
    void cancel();
    // The newest result finished since the last take.
    std::optional<OverlayResult> take();
    std::uint64_t latest() const;
    // A computation runs or waits.
    bool busy() const;
    // Busy, or a result waits to be taken: what Esc would still stop.
    bool pending() const;
    // Until nothing runs or waits (tests, benchmarks).
    void waitIdle() const { m_runner.waitIdle(); }

private:
    struct Slot {
        OverlayJob job; // unchanged once made: the runner's thread reads it unlocked
        std::uint64_t id = 0;
        bool cancelled = false;
        std::chrono::steady_clock::time_point requested;
    };
    void run(const std::shared_ptr<Slot>& slot, std::stop_token stop);
    // The overlays of `job` as the commands make them (a refused step takes the
    // equipotentials alone), and drawn.
    void make(const OverlayJob& job, OverlayResult& result, std::stop_token stop);

    std::function<void()> m_ready;
    mutable std::mutex m_mutex;
    std::uint64_t m_latest = 0;
    std::shared_ptr<Slot> m_waiting;
    std::shared_ptr<Slot> m_running;
    std::optional<OverlayResult> m_result;
    // The potential the equipotentials are traced from, kept between jobs (2 MB);
    // only the job being made uses it.
    std::unique_ptr<fieldlines::PotentialGrid> m_grid = std::make_unique<fieldlines::PotentialGrid>();
    // The grids the frames in passing are made from, brought up to date by each (about
    // 6 MB); only the job being made uses them.
    std::unique_ptr<fieldlines::DragGrids> m_dragGrids = std::make_unique<fieldlines::DragGrids>();
    AsyncRunner m_runner; // last: stopped and joined first
};

} // namespace zorvane::session
