/*
 * Paints the field grid as a picture, one pixel for each cell. The weights from chooseScheme()
 * must be ready before draw(), as they decide which colour byte each channel of cellColour() lands
 * in. draw() clears the surface, then goes through the columns and passes on unbroken runs of
 * coloured cells, reporting progress through the controls.
 */
#include "render/fieldimage.h"

#include "platform/rounding.h"

#include <algorithm>
#include <string>

namespace zorvane::render {

using platform::Control;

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
    // The ratio -1..1 maps to 0..2 * silatla: with silatla = 127, x = -z gives 0, x = 0 gives 127
    // and x = z gives 254.
    const double kanalX = (sign * static_cast<double>(cell.x) / z + 1.0) * settings.silatla;
    const double kanalY = (sign * static_cast<double>(cell.y) / z + 1.0) * settings.silatla;

    // Unsigned, because signed overflow would be undefined. In scheme 2, brightness 200, x 127 and
    // y 254 sum to 200 + 8323072 + 65024 = 8388296, or 0x7FFEC8.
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

    // A negative extent becomes 0, so column 0 and row 0 are visited even then.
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
            // `end` stops at a z = 0 cell or past ny, so the next run can start at end + 1. For z
            // = 1, 1, 0, 0, 1 and ny = 4 this draws rows 0..1, finds an empty run at 3, then draws
            // row 4.
            std::int32_t end = j;
            for (; end <= ny && column[static_cast<std::size_t>(end)].z != 0; ++end)
                colours[end] = cellColour(column[static_cast<std::size_t>(end)], settings, weights);
            if (end > j)
                obraz.setColumn(i, j, std::span(colours + j, colours + end));
            j = end + 1;
        }
    }
    controls.setVisible(Control::p2, false);

    if (settings.nitki_ch)
        controls.click(Control::rys_nit);
    controls.setFocus(Control::rys_nit);
}

} // namespace zorvane::render
