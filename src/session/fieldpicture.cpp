#include "session/fieldpicture.h"

#include "fieldlines/sources.h"
#include "render/namelayout.h"
#include "render/potentialmap.h"

namespace zorvane::session {

void keepLabelsClear(fieldlines::OverlaySettings& asked, const objects::ObjectTable& table,
                     const render::MarkerSettings& markers)
{
    if (markers.signedCharges && asked.equipotentials)
        asked.levels.keepClear = render::markerKeepClear(render::markerItems(table, markers), markers);
}

void drawFieldImage(Model& model, render::Surface& obraz, const render::DrawSettings& settings,
                    const fieldlines::PotentialGrid* potential, platform::Controls& controls)
{
    if (potential == nullptr) {
        render::draw(obraz, model.field, settings, model.weights, controls);
        return;
    }
    model.potentialScale = render::potentialScale(*potential);
    render::drawPotential(obraz, model.field, *potential, fieldlines::Sources(model.table.inUse()),
                          model.potentialScale, settings, controls);
}

} // namespace zorvane::session
