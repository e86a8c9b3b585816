#include "session/picturerun.h"

#include "field/compute.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/sources.h"
#include "pool/pool.h"
#include "render/fieldimage.h"
#include "session/fieldpicture.h"

#include <memory>

namespace zorvane::session {

platform::Status drawPicture(Model& model, const Settings& settings, const PictureTargets& targets,
                             platform::SliderRange& mnoz, platform::Controls& controls)
{
    model.weights = render::chooseScheme(settings.kolor_b);
    // The overlays and the potential belong to the computation: over its window,
    // for the objects it computed.
    const fieldlines::Window window{settings.bndx, settings.bndy};
    bool stepValid = true;
    fieldlines::OverlaySettings asked = settings.overlays(stepValid);
    keepLabelsClear(asked, model.table, settings.markers());
    const bool overlaysAsked = asked.fieldLines || asked.equipotentials;
    // The potential map is drawn from the grid the equipotentials are traced from.
    std::unique_ptr<fieldlines::PotentialGrid> ownPotential;
    fieldlines::PotentialGrid* potential = targets.potential;
    if (settings.potentialMap && targets.obraz != nullptr && potential == nullptr) {
        ownPotential = std::make_unique<fieldlines::PotentialGrid>();
        potential = ownPotential.get();
    }
    platform::Status overlays = platform::Status::success();
    const auto computeTheRest = [&] {
        if (overlaysAsked) {
            overlays = fieldlines::computeOverlays(model.table.inUse(), window, asked, model.overlays, potential);
            if (overlays.ok() && settings.positiveTestCharge)
                fieldlines::reverseFieldLines(model.overlays.fieldLines);
        } else if (potential != nullptr) {
            potential->compute(fieldlines::Sources(model.table.inUse()), window);
        }
    };
    // They need nothing of the field's grid: made beside it, on the pool's threads.
    pool::beside([&] { field::compute(model.field, model.table, settings.compute(), controls); }, computeTheRest);
    // The slider moved after "Licz" has set its maximum, which holds it.
    (void)mnoz.setPosition(settings.mnozMax ? mnoz.maximum() : settings.mnoz);
    if (targets.obraz != nullptr) {
        render::DrawSettings draw = settings.draw();
        draw.mnoz = mnoz.position();
        drawFieldImage(model, *targets.obraz, draw, settings.potentialMap ? potential : nullptr, controls);
    }
    // "Rysuj" draws the overlays after the field image.
    if (overlays.ok() && asked.fieldLines && targets.fieldLines != nullptr)
        render::drawFieldLinesSmooth(*targets.fieldLines, model.overlays.fieldLines);
    if (overlays.ok() && asked.equipotentials && targets.equipotentials != nullptr)
        render::drawEquipotentialsSmooth(*targets.equipotentials, model.overlays.equipotentials);
    return overlays;
}

} // namespace zorvane::session
