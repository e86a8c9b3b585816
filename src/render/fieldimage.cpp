#include "render/fieldimage.h"

#include "platform/rounding.h"

#include <algorithm>
#include <string>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace zorvane::render {

using platform::Control;

namespace {

// The colours of `count` cells, each as cellColour gives it. Building the page with
// ZORVANE_SCALAR_FIELD_IMAGE defined keeps it to cellColour, for comparing the two
// side by side (tests/web/drag_bench.mjs).
void cellColours(const field::Twektor* cells, int count, const DrawSettings& settings, const Weights& weights,
                 ColourValue* out)
{
    int k = 0;
#if defined(__wasm_simd128__) && !defined(ZORVANE_SCALAR_FIELD_IMAGE)
    // The page draws this image in every frame of a drag, and one cell at a time it
    // took about as long as the whole computation of ten objects. Two cells at a time
    // in f64x2 give the same colours as cellColour, bit for bit, because every step
    // is the same IEEE operation on the same operands in the same order, and nothing
    // is fused (no FMA in WebAssembly SIMD, and -ffp-contract=off for the scalar):
    // - the floats widen to double exactly; the products, the quotient and the sum
    //   are single correctly rounded operations in both;
    // - pmin(a, b) is `b < a ? b : a` and pmax(a, b) is `a < b ? b : a`, which is how
    //   std::min and std::max choose, NaN included (pmin(lux, NaN) is lux);
    // - the brightness then lies in [0, max(0, lux)], and a direction channel is
    //   taken here only when its magnitude is below 2^31: there truncation toward
    //   zero saturates nowhere and is its own low 32 bits, which is what
    //   channelValue gives; a pair with a channel beyond that or NaN (next to an
    //   object) goes cellColour's way;
    // - i32x4 multiplication and addition wrap as cellColour's uint32 arithmetic.
    // The browser test compares the canvas with zorvane-render's picture pixel for
    // pixel, which is where this path runs (the native build never compiles it).
    const v128_t mnoz = wasm_f64x2_splat(settings.mnoz);
    const v128_t lux = wasm_f64x2_splat(settings.lux);
    const v128_t silatla = wasm_f64x2_splat(settings.silatla);
    const v128_t sign = wasm_f64x2_splat(settings.positiveTestCharge ? -1.0 : 1.0);
    const v128_t one = wasm_f64x2_splat(1.0);
    const v128_t zero = wasm_f64x2_splat(0.0);
    const v128_t int32Range = wasm_f64x2_splat(2147483648.0);
    const v128_t wagaNat = wasm_i32x4_splat(weights.waga_nat);
    const v128_t wagaX = wasm_i32x4_splat(weights.waga_x);
    const v128_t wagaY = wasm_i32x4_splat(weights.waga_y);
    for (; k + 2 <= count; k += 2) {
        const field::Twektor& a = cells[k];
        const field::Twektor& b = cells[k + 1];
        const v128_t z = wasm_f64x2_make(a.z, b.z);
        const v128_t brightness = wasm_f64x2_mul(wasm_f64x2_make(field::przelicz(a.z), field::przelicz(b.z)), mnoz);
        const v128_t jasnosc = wasm_f64x2_pmax(zero, wasm_f64x2_pmin(lux, brightness));
        const v128_t kanalX = wasm_f64x2_mul(
            wasm_f64x2_add(wasm_f64x2_div(wasm_f64x2_mul(sign, wasm_f64x2_make(a.x, b.x)), z), one), silatla);
        const v128_t kanalY = wasm_f64x2_mul(
            wasm_f64x2_add(wasm_f64x2_div(wasm_f64x2_mul(sign, wasm_f64x2_make(a.y, b.y)), z), one), silatla);
        const v128_t inRange = wasm_v128_and(wasm_f64x2_lt(wasm_f64x2_abs(kanalX), int32Range),
                                             wasm_f64x2_lt(wasm_f64x2_abs(kanalY), int32Range));
        if (!wasm_i64x2_all_true(inRange)) {
            out[k] = cellColour(a, settings, weights);
            out[k + 1] = cellColour(b, settings, weights);
            continue;
        }
        const v128_t sum = wasm_i32x4_add(
            wasm_i32x4_add(wasm_i32x4_mul(wasm_i32x4_trunc_sat_f64x2_zero(jasnosc), wagaNat),
                           wasm_i32x4_mul(wasm_i32x4_trunc_sat_f64x2_zero(kanalX), wagaX)),
            wasm_i32x4_mul(wasm_i32x4_trunc_sat_f64x2_zero(kanalY), wagaY));
        out[k] = wasm_i32x4_extract_lane(sum, 0);
        out[k + 1] = wasm_i32x4_extract_lane(sum, 1);
    }
#endif
    for (; k < count; ++k)
        out[k] = cellColour(cells[k], settings, weights);
}

} // namespace

Weights chooseScheme(bool kolor_b)
{
    if (kolor_b)
        return {.waga_x = 65536, .waga_y = 1, .waga_nat = 256};
    return {.waga_x = 65536, .waga_y = 256, .waga_nat = 1};
}

ColourValue cellColour(const field::Twektor& cell, const DrawSettings& settings, const Weights& weights)
{
    const double z = cell.z;
    const double brightness = static_cast<double>(field::przelicz(cell.z)) * settings.mnoz;
    const double jasnosc = std::max(0.0, std::min(static_cast<double>(settings.lux), brightness));
    const double sign = settings.positiveTestCharge ? -1.0 : 1.0;
    const double kanalX = (sign * static_cast<double>(cell.x) / z + 1.0) * settings.silatla;
    const double kanalY = (sign * static_cast<double>(cell.y) / z + 1.0) * settings.silatla;

    const std::uint32_t sum = channelValue(jasnosc) * static_cast<std::uint32_t>(weights.waga_nat) +
                              channelValue(kanalX) * static_cast<std::uint32_t>(weights.waga_x) +
                              channelValue(kanalY) * static_cast<std::uint32_t>(weights.waga_y);
    return static_cast<ColourValue>(sum);
}

void draw(Surface& obraz, const field::FieldState& field, const DrawSettings& settings, const Weights& weights,
          platform::Controls& controls)
{
    obraz.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    obraz.repaintNow();

    const std::int32_t nx = std::clamp(std::min(settings.bndx, field.zakres_x), 0, field::kLastCell);
    const std::int32_t ny = std::clamp(std::min(field.zakres_y, settings.bndy), 0, field::kLastCell);
    controls.setCaption(Control::Rysuj, "Rysuj (" + std::to_string(nx) + ", " + std::to_string(ny) + ")");

    controls.setVisible(Control::p2, true);
    platform::Progress p2(controls, Control::p2);
    ColourValue colours[field::kGridSize];
    for (std::int32_t i = 0; i <= nx; ++i) {
        p2.set(i, nx);
        const auto& column = field.pole[static_cast<std::size_t>(i)];
        // Runs of cells with z != 0 go to the surface at once; z = 0 cells stay white.
        for (std::int32_t j = 0; j <= ny;) {
            std::int32_t end = j;
            while (end <= ny && column[static_cast<std::size_t>(end)].z != 0)
                ++end;
            if (end > j) {
                cellColours(&column[static_cast<std::size_t>(j)], end - j, settings, weights, colours + j);
                obraz.setColumn(i, j, std::span(colours + j, colours + end));
            }
            j = end + 1;
        }
    }
    controls.setVisible(Control::p2, false);

    if (settings.nitki_ch)
        controls.click(Control::rys_nit);
    controls.setFocus(Control::rys_nit);
}

} // namespace zorvane::render
