#pragma once

#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/placedcurves.h"
#include "fieldlines/potentialgrid.h"
#include "fieldlines/stopcheck.h"
#include "objects/objecttable.h"
#include "platform/status.h"

#include <span>
#include <vector>

namespace zorvane::fieldlines {

class DragGrids;

// Which overlays a computation ("Licz", or zorvane-render) makes, and how.
struct OverlaySettings {
    bool fieldLines = false; // "Linie pola"
    FieldLineSettings lines = {};
    bool equipotentials = false; // "Ekwipotencjalne"
    EquipotentialSettings levels = {};
    // The curves through chosen cells (the first kMostPlacedCurves of each; refused
    // points left out), made whether or not the overlays above are.
    std::vector<PlacedPoint> equipotentialsThrough = {};
    std::vector<PlacedPoint> fieldLinesThrough = {};

    bool anyAsked() const
    {
        return fieldLines || equipotentials || !equipotentialsThrough.empty() || !fieldLinesThrough.empty();
    }
};

// The overlays of one computation; what was not asked for stays empty.
struct Overlays {
    std::vector<FieldLine> fieldLines;
    Equipotentials equipotentials;
    std::vector<PlacedEquipotential> placedEquipotentials;
    std::vector<PlacedFieldLine> placedFieldLines;
};

// The field lines of the overlays, placed ones too, turned round (reverseFieldLines).
void reverseAllFieldLines(Overlays& overlays);

// The overlays asked for, for the objects as they stand, over the window; the
// placed equipotentials' labels are placed first (clear of settings.levels.
// keepClear), then the levels' labels, clear of them as well. Fails
// (with traceEquipotentials' message), leaving `out` untouched, when the
// equipotentials' step is refused. Given a grid, fills it with the potential over
// the window and traces the equipotentials from it, so that a caller who also
// needs the potential computes it once; without one, the equipotentials use a grid
// this thread keeps. Once `stop` is requested it returns soon, leaving `out`
// untouched and reporting success: a caller that can stop it looks at `stop`.
//   Given `dragGrids` (and no grid), the grids are those kept there from the
// computation before, brought up to date (draggrids.h): for a drag's frames.
[[nodiscard]] platform::Status computeOverlays(std::span<const objects::Tobiekt> objects, const Window& window,
                                               const OverlaySettings& settings, Overlays& out,
                                               PotentialGrid* grid = nullptr, StopCheck stop = {},
                                               DragGrids* dragGrids = nullptr);

} // namespace zorvane::fieldlines
