#pragma once

#include "fieldlines/potentialgrid.h"
#include "fieldlines/sources.h"
#include "platform/controls.h"
#include "render/fieldimage.h"
#include "render/surface.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The potential map: a colour scheme in which a cell's colour is a function of the
// potential Phi = sum C / r at that cell alone, on a diverging map whose middle
// (Phi = 0) is neutral grey, the negative side blue and the positive side red, the
// lightness falling on each side as |Phi| grows.
namespace zorvane::render {

// Colours per side of the map: index -kPotentialSteps (most negative) ..
// kPotentialSteps (most positive), 0 the neutral middle.
inline constexpr int kPotentialSteps = 128;

// The map's colour at an index, -kPotentialSteps..kPotentialSteps.
Rgb potentialMapColour(int index);
ColourValue potentialMapValue(int index);

// How Phi is laid onto the map: symmetric-logarithmic about 0,
//     u(Phi) = sign(Phi) * min(1, ln(1 + |Phi| / linear) / ln(1 + |Phi_top| / linear)),
// so that |Phi| below `linear` spreads about evenly and above it by ratios, the
// colours keeping detail near the objects and far from them; |Phi| at or above
// `top` takes the map's ends. The index is round(u * kPotentialSteps), halves away
// from 0.
struct PotentialScale {
    double linear = 0; // > 0 once chosen
    double top = 0;    // > linear once chosen; 0: no spread (every cell neutral)
    bool spread() const { return top > 0; }
    friend bool operator==(const PotentialScale&, const PotentialScale&) = default;
};

// The one rule every front end uses, from how Phi is spread over the window's cells
// (every second column and row, the objects' cells left out): `top` the value below
// which 99 % of the |Phi| lie, `linear` the one below which 10 % lie, held to at
// least top / 1000. No finite Phi, or all |Phi| zero, gives no spread.
PotentialScale potentialScale(const fieldlines::PotentialGrid& grid);
// The same from values given (NaN and infinite values left out); for the pictures
// drawn at other sizes, which sample Phi afresh.
PotentialScale potentialScale(std::vector<double> values);

// The index of Phi on the map; NaN is the neutral middle. Equal Phi, equal index;
// a larger |Phi| on either side never a smaller |index|.
int potentialIndex(double phi, const PotentialScale& scale);

// potentialIndex through a table built once per scale, for whole pictures: the same
// index for every Phi, about a nanosecond a cell.
class PotentialColours {
public:
    explicit PotentialColours(const PotentialScale& scale);
    int index(double phi) const;
    ColourValue operator()(double phi) const { return potentialMapValue(index(phi)); }

private:
    PotentialScale m_scale;
    // The least |Phi| of each index 1..kPotentialSteps on a side.
    std::array<double, kPotentialSteps + 1> m_starts{};
    // Per bucket of |Phi| by its float's exponent and top mantissa bits: the index of
    // the bucket's least value.
    std::vector<std::uint8_t> m_bucket;
    std::uint32_t m_firstKey = 0;
};

// The colour of an object's cell, where Phi is not finite: the end of the map on the
// side of the sum of the strengths there; with none there (strengths that cancel),
// the colour of Phi of the other objects at the cell.
ColourValue objectCellColour(const fieldlines::Sources& sources, fieldlines::Point cell,
                             const PotentialColours& colours);

// "Rysuj" with the potential map: as draw() (fieldimage.h) in every step it takes
// (cleared white and repainted, the caption "Rysuj (nx, ny)", p2, "Rysuj nitki"
// clicked with nitki_ch, the focus), the cells 0..nx x 0..ny coloured from `grid`
// (which holds Phi over the computation's window) with `scale`: cells where the grid
// holds no Phi stay white, the objects' cells take objectCellColour.
void drawPotential(Surface& obraz, const field::FieldState& field, const fieldlines::PotentialGrid& grid,
                   const fieldlines::Sources& sources, const PotentialScale& scale, const DrawSettings& settings,
                   platform::Controls& controls);

// The legend of the potential map: a bar from the most positive (top) to the most
// negative (bottom) with its values beside it.
struct LegendTick {
    double value = 0;
    std::string text;    // as a level's label reads (fieldlines::levelText)
    double position = 0; // 0 at the bar's top .. 1 at its bottom
};
// Ticks at 0, at +-top and at +-the value halfway up each side, each rounded to two
// significant digits toward 0 and placed where its value lies; none without spread.
std::vector<LegendTick> potentialLegendTicks(const PotentialScale& scale);

// The legend's size in pixels at scale 1; drawn at `scale` (>= 1) it is that many
// times larger.
inline constexpr int kPotentialLegendWidth = 72;
inline constexpr int kPotentialLegendHeight = 150;
// The legend's panel: white to the eye, but not the layers' see-through white.
inline constexpr ColourValue kLegendPanel = 0xFEFEFE;
// Draws the legend onto `surface` with its top-left corner at (left, top), `scale`
// times its size: the panel, the bar framed in black, the ticks and their values in
// black in the labels' font (glyphs.h). Without spread, the bar is neutral with the
// one tick 0.
void drawPotentialLegend(Surface& surface, int left, int top, double scale, const PotentialScale& potential);

} // namespace zorvane::render
