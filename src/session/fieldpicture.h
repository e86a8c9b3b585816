#pragma once

#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "objects/objecttable.h"
#include "platform/controls.h"
#include "render/fieldimage.h"
#include "render/markers.h"
#include "render/surface.h"
#include "session/model.h"

// "Rysuj" as the settings choose it, for every front end and for the live updates
// alike: kolor_b's colour scheme, or the potential map.
namespace zorvane::session {

// With `potential` (Phi over the computation's window, for the objects as they
// stand) the potential map on the scale that rule gives for it, which is kept in
// model.potentialScale for the legend; without, the colour scheme of
// model.weights (render::draw).
// The equipotentials' labels keep clear of what the markers show beside the signed
// markers (render::markerKeepClear): their names and discs.
void keepLabelsClear(fieldlines::OverlaySettings& asked, const objects::ObjectTable& table,
                     const render::MarkerSettings& markers);

void drawFieldImage(Model& model, render::Surface& obraz, const render::DrawSettings& settings,
                    const fieldlines::PotentialGrid* potential, platform::Controls& controls);

} // namespace zorvane::session
