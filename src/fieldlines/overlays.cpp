#include "fieldlines/overlays.h"

namespace zorvane::fieldlines {

platform::Status computeOverlays(std::span<const objects::Tobiekt> objects, const Window& window,
                                 const OverlaySettings& settings, Overlays& out, PotentialGrid* grid,
                                 std::stop_token stop)
{
    const Sources sources(objects);
    if (grid)
        grid->compute(sources, window);
    Overlays result;
    if (settings.equipotentials) {
        // compute() writes every cell, so a grid kept from the last call serves,
        // sparing 2 MB of fresh memory per computation.
        thread_local PotentialGrid kept;
        if (!grid) {
            kept.compute(sources, window);
            grid = &kept;
        }
        if (platform::Status s = traceEquipotentials(sources, *grid, settings.levels, result.equipotentials); !s.ok())
            return s;
    }
    if (stop.stop_requested())
        return platform::Status::success();
    if (settings.fieldLines)
        result.fieldLines = traceFieldLines(sources, window, settings.lines, stop);
    if (stop.stop_requested())
        return platform::Status::success();
    out = std::move(result);
    return platform::Status::success();
}

} // namespace zorvane::fieldlines
