#include "fieldlines/overlays.h"

#include "fieldlines/potentialgrid.h"

namespace zorvane::fieldlines {

platform::Status computeOverlays(std::span<const objects::Tobiekt> objects, const Window& window,
                                 const OverlaySettings& settings, Overlays& out)
{
    const Sources sources(objects);
    Overlays result;
    if (settings.equipotentials) {
        if (platform::Status s =
                traceEquipotentials(sources, potentialGrid(sources, window), settings.levels, result.equipotentials);
            !s.ok())
            return s;
    }
    if (settings.fieldLines)
        result.fieldLines = traceFieldLines(sources, window, settings.lines);
    out = std::move(result);
    return platform::Status::success();
}

} // namespace zorvane::fieldlines
