#pragma once

#include "field/fieldstate.h"
#include "platform/controls.h"
#include "platform/rounding.h"
#include "render/surface.h"

#include <cstdint>

namespace zorvane::render {

// Which colour carries which channel: a pixel's colour value is the sum of each
// channel's value times its weight (1 red, 256 green, 65536 blue). All 0 until a
// scheme is chosen.
struct Weights {
    std::int32_t waga_x = 0;   // x direction
    std::int32_t waga_y = 0;   // y direction
    std::int32_t waga_nat = 0; // brightness
};

// Scheme 1 ("Kolor 1 / 2" checked): x blue, y red, brightness green.
// Scheme 2 (unchecked): x blue, y green, brightness red.
Weights chooseScheme(bool kolor_b);

// A channel's value: truncated toward zero, its low 32 bits as an unsigned number so
// that channel sums wrap as int32 arithmetic does.
inline std::uint32_t channelValue(double v)
{
    return static_cast<std::uint32_t>(platform::low32(platform::truncToInt64(v)));
}

// Read from the controls by the command handler.
struct DrawSettings {
    std::int32_t bndx = 500;   // window sliders, 1..500
    std::int32_t bndy = 500;
    std::int32_t lux = 200;    // 0..255: upper limit of the brightness channel
    std::int32_t mnoz = 0;     // 0..10000: brightness multiplier
    std::int32_t silatla = 127; // 1..127: direction channels' value for a zero component
    bool nitki_ch = false;     // "Pokaż nitki auto.": draw the threads afterwards
    // The direction channels show the force on a positive test charge, -F, instead
    // of F (x and y negated before the channels are formed).
    bool positiveTestCharge = false;
};

// One cell's colour value, in int32 arithmetic (wrapping), from
//     jasnosc = trunc(max(0, min(lux, przelicz(z) * mnoz)))
//     kanal_x = trunc((x / z + 1) * silatla),  kanal_y likewise from y,
// each formed in double precision. At an object cell |x|, |y| may exceed z, and the
// channels are used unclamped, so they can carry into (or borrow from) the channel
// above. Only for z != 0.
ColourValue cellColour(const field::Twektor& cell, const DrawSettings& settings, const Weights& weights);

// The field image ("Rysuj"): clears `obraz` to white and repaints it at once; draws
// columns 0..nx and rows 0..ny, nx = min(bndx, zakres_x), ny = min(zakres_y, bndy),
// leaving z = 0 cells white; captions "Rysuj (nx, ny)"; shows and hides p2 around
// the columns (nx = 0 reads as done: 100); clicks "Rysuj nitki" when nitki_ch is
// set; then focuses "Rysuj nitki". White is the layer's see-through colour.
void draw(Surface& obraz, const field::FieldState& field, const DrawSettings& settings, const Weights& weights,
          platform::Controls& controls);

} // namespace zorvane::render
