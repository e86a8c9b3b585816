#pragma once

#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "platform/controls.h"
#include "platform/sliderrange.h"
#include "platform/status.h"
#include "render/smoothoverlays.h"
#include "render/surface.h"
#include "session/settings.h"
#include "session/model.h"

#include <cstdint>

// The picture drawn from settings alone, with no one at the controls: what
// zorvane-render does for each objects file and the page for its settings, after
// the objects are in the model. One sequence, so that both draw what the windows
// draw from their design-time state with the same settings.
namespace zorvane::session {

// Where the run draws; what is left null is not drawn (or not computed).
struct PictureTargets {
    render::Surface* obraz = nullptr; // the field image; with nitki_ch, the draw clicks "Rysuj nitki"
    render::OverlayLayer* fieldLines = nullptr;
    render::OverlayLayer* equipotentials = nullptr;
    // Filled for the computation's window: by the equipotentials when they are
    // asked for (one computation serves both), else on its own.
    fieldlines::PotentialGrid* potential = nullptr;
};

// After the objects are loaded into `model`: the colour scheme, "Licz" over the
// window, the overlays asked for (their field lines along -F with the positive test
// charge), the slider `mnoz` at its setting (lowered to the maximum the computation
// gave it) or with mnozMax at that maximum, "Rysuj" into targets.obraz, then the overlays drawn smooth into their layers.
// Fails when the overlays cannot be made (a step too fine): model.overlays is then
// left as it was and nothing of them drawn, and the message is the overlays'; the
// rest is done all the same. A point of the curves through chosen cells that takes
// no curve (an object's cell, outside the window) fails the run at once, its message
// naming the option and the point.
[[nodiscard]] platform::Status drawPicture(Model& model, const Settings& settings,
                                           const PictureTargets& targets, platform::SliderRange& mnoz,
                                           platform::Controls& controls);

} // namespace zorvane::session
