/*
 * Paints the two colour legends, which show the colour each direction gets under the current
 * weights. Both go through legend(), which hands the distance from the centre to `extra`, the only
 * part in which they differ. A scheme change has to make its weights before redrawing, since both
 * legends depend on them.
 */
#include "render/legends.h"

#include <algorithm>
#include <cmath>

namespace zorvane::render {

namespace {

constexpr int kCentre = 40;
constexpr int kLast = 80; // one past the image, visited all the same

template <typename Extra>
void legend(Surface& surface, const Weights& w, std::int32_t silatla, Extra extra)
{
    for (int i = 0; i <= kLast; ++i) {
        for (int j = 0; j <= kLast; ++j) {
            const int di = i - kCentre;
            const int dj = j - kCentre;
            // The rounding to float32 is part of the result: a slightly different distance can
            // move a truncated channel by one.
            const auto d = static_cast<float>(std::sqrt(static_cast<double>(di * di + dj * dj)));
            if (d == 0)
                continue;
            const double dd = d;
            // The offset is centre minus pixel, so the left side is the high one: with silatla =
            // 127, pixel (0, 40) has x channel 254 and y channel 127, and pixel (79, 40) has x
            // channel 0.
            const std::uint32_t value =
                channelValue((static_cast<double>(kCentre - i) / dd + 1.0) * silatla) * static_cast<std::uint32_t>(w.waga_x) +
                channelValue((static_cast<double>(kCentre - j) / dd + 1.0) * silatla) * static_cast<std::uint32_t>(w.waga_y) +
                extra(dd);
            // For column or row 80 this relies on setPixel() dropping points outside the image.
            surface.setPixel(i, j, static_cast<ColourValue>(value));
        }
    }
}

} // namespace

void leg1r(Surface& leg1, const Weights& weights, std::int32_t silatla)
{
    legend(leg1, weights, silatla, [](double) { return 0u; });
}

void leg2r(Surface& leg2, const Weights& weights, std::int32_t silatla, std::int32_t lux)
{
    legend(leg2, weights, silatla, [&](double d) {
        // With lux = 200 the cap holds until d * d passes 500, about 22 pixels out; at d = 40 the
        // value is 62.5, truncated to 62.
        const double brightness = std::max(0.0, std::min(static_cast<double>(lux), 100000.0 / (d * d)));
        return channelValue(brightness) * static_cast<std::uint32_t>(weights.waga_nat);
    });
}

void redrawLegends(LegendChange change, Surface& leg1, Surface& leg2, const Weights& weights, std::int32_t silatla,
                   std::int32_t lux)
{
    if (change != LegendChange::Lux)
        leg1r(leg1, weights, silatla);
    leg2r(leg2, weights, silatla, lux);
}

Weights kolor_bClick(bool kolor_b, Surface& leg1, Surface& leg2, std::int32_t silatla, std::int32_t lux)
{
    const Weights weights = chooseScheme(kolor_b);
    redrawLegends(LegendChange::Scheme, leg1, leg2, weights, silatla, lux);
    return weights;
}

} // namespace zorvane::render
