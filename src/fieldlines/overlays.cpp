#include "fieldlines/overlays.h"

#include "fieldlines/draggrids.h"
#include "fieldlines/fieldmodel.h"
#include "fieldlines/gridkernel.h"
#include "pool/pool.h"

#include <algorithm>
#include <optional>

namespace zorvane::fieldlines {

platform::Status computeOverlays(std::span<const objects::Tobiekt> objects, const Window& window,
                                 const OverlaySettings& settings, Overlays& out, PotentialGrid* grid,
                                 StopCheck stop, DragGrids* dragGrids)
{
    if (stop.stopRequested())
        return platform::Status::success();
    const Sources sources(objects);
    std::optional<FieldModel> model;
    std::unique_ptr<PotentialGrid> kept;
    const PotentialGrid* levelsGrid = grid;
    if (dragGrids && !grid) {
        dragGrids->update(sources, window, settings.equipotentials, settings.fieldLines);
        levelsGrid = &dragGrids->potential();
        const bool lines = settings.fieldLines || !settings.fieldLinesThrough.empty();
        if (const FarFieldGrid* far = dragGrids->field(); settings.fieldLines && far)
            model.emplace(sources, window, *far);
        else if (lines)
            model.emplace(sources, window);
    } else {
        // compute() writes every cell, so a grid kept from an earlier call serves,
        // sparing 2 MB of fresh memory per computation.
        if (!grid && settings.equipotentials) {
            kept = pool::shared().take<PotentialGrid>();
            grid = kept.get();
            levelsGrid = grid;
        }
        if (settings.fieldLines || !settings.fieldLinesThrough.empty())
            model.emplace(sources, window, grid);
        else if (grid)
            grid->compute(sources, window);
    }

    // The two overlays share the processors: neither depends on the other.
    Overlays result;
    platform::Status levels = platform::Status::success();
    const auto equipotentials = [&] {
        EquipotentialSettings levelSettings = settings.levels;
        if (!settings.equipotentialsThrough.empty()) {
            LabelRoom room(sources, {window.lastColumn(), window.lastRow()}, settings.levels.keepClear);
            result.placedEquipotentials =
                equipotentialsThrough(sources, window, settings.equipotentialsThrough, room);
            for (const PlacedEquipotential& placed : result.placedEquipotentials)
                if (placed.label)
                    levelSettings.labelled.push_back(*placed.label);
        }
        if (settings.equipotentials)
            levels = traceEquipotentials(sources, *levelsGrid, levelSettings, result.equipotentials);
    };
    const auto lines = [&] {
        if (settings.fieldLines)
            result.fieldLines = traceFieldLines(*model, window, settings.lines, stop);
        if (!settings.fieldLinesThrough.empty() && !stop.stopRequested())
            result.placedFieldLines = fieldLinesThrough(*model, window, settings.fieldLinesThrough);
    };
    const bool anyLevels = settings.equipotentials || !settings.equipotentialsThrough.empty();
    const bool anyLines = settings.fieldLines || !settings.fieldLinesThrough.empty();
    if (anyLevels && anyLines) {
        pool::both(lines, equipotentials);
    } else {
        equipotentials();
        lines();
    }
    pool::shared().give(std::move(kept));
    if (!levels.ok())
        return levels;
    if (stop.stopRequested())
        return platform::Status::success();
    out = std::move(result);
    return platform::Status::success();
}

void reverseAllFieldLines(Overlays& overlays)
{
    reverseFieldLines(overlays.fieldLines);
    for (PlacedFieldLine& placed : overlays.placedFieldLines) {
        std::reverse(placed.line.points.begin(), placed.line.points.end());
        for (Arrow& arrow : placed.line.arrows)
            arrow.direction = -1.0 * arrow.direction;
    }
}

} // namespace zorvane::fieldlines
