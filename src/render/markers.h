#pragma once

#include "objects/objecttable.h"
#include "platform/controls.h"
#include "render/surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zorvane::render {

// The menu items "Kropki" and "Nazwy", read when the markers are drawn.
struct MarkerSettings {
    bool Kropki1 = true; // a yellow dot at each object
    bool Nazwy1 = false; // each object's name in lime, box top-left at (x + 3, y + 3)
};

// What one object's marker shows: a yellow dot at (x, y) when `dot`, and when `name`
// the name (UTF-8, as platform::displayText gives it) in lime with the top-left
// corner of its text box at (nameX, nameY) = (x + 3, y + 3), held within a million
// pixels of the picture.
struct MarkerItem {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool dot = false;
    bool name = false;
    int nameX = 0;
    int nameY = 0;
    std::string text;
};

// The markers in drawing order (table order): one source of geometry for the layer
// and the SVG picture.
std::vector<MarkerItem> markerItems(const objects::ObjectTable& table, const MarkerSettings& settings);

// "Pokaż obiekty": hides `obiekty_i`, clears it to white and draws, object by object
// in table order, the dot and then the name. A name's box is filled white first, so
// it hides the dots and names of earlier objects beneath it. Names are shown as
// platform::displayText gives them. Shows the layer at the end.
void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls);

} // namespace zorvane::render
