#pragma once

#include "fieldlines/potentialgrid.h"
#include "platform/controls.h"
#include "render/fieldimage.h"
#include "render/surface.h"
#include "session/model.h"

// "Rysuj" as the settings choose it, for every front end and for the live updates
// alike: kolor_b's colour scheme, or the potential map.
namespace zorvane::session {

// With `potential` (Phi over the computation's window, for the objects as they
// stand) the potential map on the scale that rule gives for it, which is kept in
// model.potentialScale for the legend; without, the colour scheme of
// model.weights (render::draw).
void drawFieldImage(Model& model, render::Surface& obraz, const render::DrawSettings& settings,
                    const fieldlines::PotentialGrid* potential, platform::Controls& controls);

} // namespace zorvane::session
