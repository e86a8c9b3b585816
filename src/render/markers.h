#pragma once

#include "objects/objecttable.h"
#include "platform/controls.h"
#include "render/surface.h"

namespace zorvane::render {

// The menu items "Kropki" and "Nazwy", read when the markers are drawn.
struct MarkerSettings {
    bool Kropki1 = true; // a yellow dot at each object
    bool Nazwy1 = false; // each object's name in lime, box top-left at (x + 3, y + 3)
};

// "Pokaż obiekty": hides `obiekty_i`, clears it to white and draws, object by object
// in table order, the dot and then the name. A name's box is filled white first, so
// it hides the dots and names of earlier objects beneath it. Names are shown as
// platform::displayText gives them. Shows the layer at the end.
void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls);

} // namespace zorvane::render
