/*
 * Turns the field at lattice cells into short strokes, either as a list or drawn straight onto a
 * layer. Both walks go column by column and take each stroke from threadAt(), so they agree when
 * step and sign are the same. drawThreads() stores its clamped window in the field and
 * threadStrokes() reads the window from there, so the list follows the last drawing.
 */
#include "render/threads.h"

#include "platform/rounding.h"

#include <algorithm>
#include <optional>

namespace zorvane::render {

using platform::Control;

namespace {
constexpr std::int32_t kSmallestStep = 5;

// The thread from the lattice point (i, j) with step s (already held to 5 or more):
// none where z = 0, else the stroke to
//     (i + round((s - 2) * x / z), j + round((s - 2) * y / z))
// (product then quotient in double, ties to even, low 32 bits).
std::optional<ThreadStroke> threadAt(const field::FieldState& field, std::int32_t i, std::int32_t j, std::int32_t s,
                                     bool reversed)
{
    const field::Twektor& cell = field.pole[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    // Must stay ahead of the divisions, which would otherwise hand an infinity or NaN to the
    // rounding.
    if (cell.z == 0)
        return std::nullopt;
    // With s = 8 the length is 6: a cell x = 3, y = 4, z = 5 at (16, 24) gives 3.6 and 4.8,
    // rounded to 4 and 5, so the tip is (20, 29); reversed it is (12, 19).
    const double length = reversed ? -(s - 2.0) : s - 2.0;
    const std::int32_t ex =
        platform::low32(i + platform::roundToInt64(length * static_cast<double>(cell.x) / static_cast<double>(cell.z)));
    const std::int32_t ey =
        platform::low32(j + platform::roundToInt64(length * static_cast<double>(cell.y) / static_cast<double>(cell.z)));
    return ThreadStroke{i, j, ex, ey};
}
} // namespace

std::vector<ThreadStroke> threadStrokes(const field::FieldState& field, std::int32_t skok_nitek, bool positiveTestCharge)
{
    std::vector<ThreadStroke> strokes;
    const std::int32_t s = std::max(skok_nitek, kSmallestStep);
    // Clamped here too, since this function cannot count on drawThreads() having set the window; a
    // negative value gives an empty list.
    const std::int32_t zx = std::clamp(field.zakres_x, 0, field::kLastCell);
    const std::int32_t zy = std::clamp(field.zakres_y, 0, field::kLastCell);
    for (std::int32_t i = 0; i < zx; i += s) {
        for (std::int32_t j = 0; j < zy; j += s) {
            if (const auto stroke = threadAt(field, i, j, s, positiveTestCharge))
                strokes.push_back(*stroke);
        }
    }
    return strokes;
}

void drawThreads(Surface& nitki, field::FieldState& field, const ThreadSettings& settings,
                 platform::Controls& controls)
{
    field.zakres_x = std::clamp(settings.bndx, 0, field::kLastCell);
    field.zakres_y = std::clamp(settings.bndy, 0, field::kLastCell);

    controls.setVisible(Control::p2, true);
    nitki.fillRect(0, 0, field::kPictureSize, field::kPictureSize, kWhite);
    nitki.setPenColour(kYellow);

    const std::int32_t s = std::max(settings.skok_nitek, kSmallestStep);
    platform::Progress p2(controls, Control::p2);
    if (field.zakres_x == 0)
        p2.set(0, 0);
    for (std::int32_t i = 0; i < field.zakres_x; i += s) {
        p2.set(i, field.zakres_x);
        for (std::int32_t j = 0; j < field.zakres_y; j += s) {
            if (const auto stroke = threadAt(field, i, j, s, settings.positiveTestCharge)) {
                nitki.line(stroke->x0, stroke->y0, stroke->x1, stroke->y1);
                // The line leaves this pixel out, so it is set separately. When both offsets round
                // to 0, it is all that shows of the thread.
                nitki.setPixel(stroke->x1, stroke->y1, kAqua);
            }
        }
    }

    controls.setVisible(Control::p2, false);
    controls.setVisible(Control::nitki, true);
}

void hideThreads(platform::Controls& controls)
{
    controls.setVisible(Control::nitki, false);
}

} // namespace zorvane::render
