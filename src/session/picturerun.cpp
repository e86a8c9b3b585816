#include "session/picturerun.h"

#include "field/compute.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/sources.h"
#include "pool/pool.h"
#include "render/fieldimage.h"
#include "session/fieldpicture.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zorvane::session {

namespace {

// A point a curve cannot go through, named with its option as the user gave it.
platform::Status refusedPoints(const objects::ObjectTable& table, const fieldlines::Window& window,
                               const fieldlines::OverlaySettings& asked)
{
    const fieldlines::Sources sources(table.inUse());
    const auto check = [&](std::span<const fieldlines::PlacedPoint> points, const char* option) {
        for (const fieldlines::PlacedPoint p : points) {
            const auto refusal = fieldlines::placedPointRefusal(sources, window, p);
            if (!refusal)
                continue;
            const std::string point = std::string(option) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
            switch (*refusal) {
            case fieldlines::PlacedRefusal::OffPicture:
                return platform::Status::failure(point + ": the point lies off the picture");
            case fieldlines::PlacedRefusal::OutsideWindow:
                return platform::Status::failure(point + ": the point lies outside the window 0.." +
                                                 std::to_string(window.bndx) + ", 0.." + std::to_string(window.bndy));
            case fieldlines::PlacedRefusal::OnObject:
                return platform::Status::failure(point + ": the point is an object's cell");
            }
        }
        return platform::Status::success();
    };
    if (platform::Status s = check(asked.equipotentialsThrough, "--equipotential-through"); !s.ok())
        return s;
    return check(asked.fieldLinesThrough, "--field-line-through");
}

} // namespace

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
    const bool overlaysAsked = asked.anyAsked();
    if (platform::Status refused = refusedPoints(model.table, window, asked); !refused.ok())
        return refused;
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
                fieldlines::reverseAllFieldLines(model.overlays);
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
    // The placed curves on the same layers, after the others.
    const fieldlines::Overlays& made = model.overlays;
    if (overlays.ok() && targets.fieldLines != nullptr && (asked.fieldLines || !made.placedFieldLines.empty())) {
        std::vector<fieldlines::FieldLine> lines = made.fieldLines;
        for (const fieldlines::PlacedFieldLine& placed : made.placedFieldLines)
            lines.push_back(placed.line);
        render::drawFieldLinesSmooth(*targets.fieldLines, lines);
    }
    if (overlays.ok() && targets.equipotentials != nullptr &&
        (asked.equipotentials || !made.placedEquipotentials.empty())) {
        fieldlines::Equipotentials levels = made.equipotentials;
        for (const fieldlines::PlacedEquipotential& placed : made.placedEquipotentials) {
            levels.lines.push_back(placed.line);
            if (placed.label)
                levels.labels.push_back(*placed.label);
        }
        render::drawEquipotentialsSmooth(*targets.equipotentials, levels);
    }
    return overlays;
}

} // namespace zorvane::session
