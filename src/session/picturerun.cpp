#include "session/picturerun.h"

#include "field/compute.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/sources.h"
#include "pool/pool.h"
#include "render/fieldimage.h"


namespace zorvane::session {

platform::Status drawPicture(Model& model, const PictureSettings& settings, const PictureTargets& targets,
                             platform::SliderRange& mnoz, platform::Controls& controls)
{
    model.weights = render::chooseScheme(settings.kolor_b);
    (void)mnoz.setPosition(settings.mnoz);
    // The overlays and the potential belong to the computation: over its window,
    // for the objects it computed.
    const fieldlines::Window window{settings.bndx, settings.bndy};
    const bool overlaysAsked = settings.overlays.fieldLines || settings.overlays.equipotentials;
    platform::Status overlays = platform::Status::success();
    const auto computeTheRest = [&] {
        if (overlaysAsked) {
            overlays = fieldlines::computeOverlays(model.table.inUse(), window, settings.overlays, model.overlays,
                                                   targets.potential);
            if (overlays.ok() && settings.positiveTestCharge)
                fieldlines::reverseFieldLines(model.overlays.fieldLines);
        } else if (targets.potential != nullptr) {
            targets.potential->compute(fieldlines::Sources(model.table.inUse()), window);
        }
    };
    // They need nothing of the field's grid: made beside it, on the pool's threads.
    pool::beside(
        [&] {
            field::compute(model.field, model.table,
                           {.bndx = settings.bndx, .bndy = settings.bndy, .kolornamin = settings.kolornamin}, controls);
        },
        computeTheRest);
    if (settings.mnozMax)
        (void)mnoz.setPosition(mnoz.maximum());
    if (targets.obraz != nullptr)
        render::draw(*targets.obraz, model.field,
                     {.bndx = settings.bndx,
                      .bndy = settings.bndy,
                      .lux = settings.lux,
                      .mnoz = mnoz.position(),
                      .silatla = settings.silatla,
                      .nitki_ch = settings.threads,
                      .positiveTestCharge = settings.positiveTestCharge},
                     model.weights, controls);
    // "Rysuj" draws the overlays after the field image.
    if (overlays.ok() && settings.overlays.fieldLines && targets.fieldLines != nullptr)
        render::drawFieldLinesSmooth(*targets.fieldLines, model.overlays.fieldLines);
    if (overlays.ok() && settings.overlays.equipotentials && targets.equipotentials != nullptr)
        render::drawEquipotentialsSmooth(*targets.equipotentials, model.overlays.equipotentials);
    return overlays;
}

} // namespace zorvane::session
