#include "fieldlines/overlays.h"

#include "fieldlines/fieldmodel.h"
#include "fieldlines/gridkernel.h"
#include "fieldlines/kept.h"

#include <optional>

namespace zorvane::fieldlines {

platform::Status computeOverlays(std::span<const objects::Tobiekt> objects, const Window& window,
                                 const OverlaySettings& settings, Overlays& out, PotentialGrid* grid,
                                 StopCheck stop)
{
    if (stop.stopRequested())
        return platform::Status::success();
    const Sources sources(objects);
    // compute() writes every cell, so a grid kept from an earlier call serves,
    // sparing 2 MB of fresh memory per computation.
    std::unique_ptr<PotentialGrid> kept;
    if (!grid && settings.equipotentials) {
        kept = detail::Kept<PotentialGrid>::take();
        grid = kept.get();
    }
    // With many sources the field lines' model sums its grid of the field and the
    // potential in one pass over the sources.
    std::optional<FieldModel> model;
    if (settings.fieldLines)
        model.emplace(sources, window, grid);
    else if (grid)
        grid->compute(sources, window);

    // The two overlays share the processors: neither depends on the other.
    Overlays result;
    platform::Status levels = platform::Status::success();
    const auto equipotentials = [&] {
        if (settings.equipotentials)
            levels = traceEquipotentials(sources, *grid, settings.levels, result.equipotentials);
    };
    const auto lines = [&] {
        if (settings.fieldLines)
            result.fieldLines = traceFieldLines(*model, window, settings.lines, stop);
    };
    if (settings.equipotentials && settings.fieldLines) {
        detail::runBoth(lines, equipotentials);
    } else {
        equipotentials();
        lines();
    }
    detail::Kept<PotentialGrid>::give(std::move(kept));
    if (!levels.ok())
        return levels;
    if (stop.stopRequested())
        return platform::Status::success();
    out = std::move(result);
    return platform::Status::success();
}

} // namespace zorvane::fieldlines
