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
    // "Ładunki ze znakiem": a disc that shows the sign of C in place of each dot, and
    // each name beside its disc, clear of the other names and discs, in black with a
    // light halo.
    bool signedCharges = false;
};

// The discs' colours, a pair that people with the common colour-vision deficiencies
// tell apart (Okabe and Ito's vermillion and blue), a white sign inside, a light ring
// round each so that it stands out on any background; C = 0 is grey, with no sign.
inline constexpr ColourValue kPositiveCharge = 0x005ED5; // RGB 213, 94, 0
inline constexpr ColourValue kNegativeCharge = 0xB27200; // RGB 0, 114, 178
inline constexpr ColourValue kNeutralCharge = 0x808080;
// Light, but not the layers' see-through white.
inline constexpr ColourValue kChargeLight = 0xFEFEFE;
inline constexpr ColourValue kNameInk = 0x000000;

// A disc's radius in pixels: 4 for |C| <= 1, growing by 1.5 for each factor of ten,
// at most 10 (|C| of 10 000 and more).
double chargeRadius(float c);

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
    // With signedCharges: the disc's radius (0: no disc), C's sign (-1, 0, 1), and the
    // name placed beside the disc and outlined.
    double radius = 0;
    int sign = 0;
    bool placed = false;
};

// The markers in drawing order (table order): one source of geometry for the layer
// and the SVG picture.
// With signedCharges, the names are placed beside their discs (placeNames,
// namelayout.h).
std::vector<MarkerItem> markerItems(const objects::ObjectTable& table, const MarkerSettings& settings);

// "Pokaż obiekty": hides `obiekty_i`, clears it to white and draws, object by object
// in table order, the dot and then the name. A name's box is filled white first, so
// it hides the dots and names of earlier objects beneath it. Names are shown as
// platform::displayText gives them. Shows the layer at the end. With signedCharges:
// every disc (over its ring), then every sign, then every object's own pixel in its
// disc's colour again (a sign or a later disc may have covered it), then the names,
// outlined.
void showObjects(Surface& obiekty_i, const objects::ObjectTable& table, const MarkerSettings& settings,
                 platform::Controls& controls);

} // namespace zorvane::render
