#include "field/compute.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace zorvane::field {

using platform::Control;
using platform::Controls;
using platform::Progress;

namespace {

std::int32_t clampToGrid(std::int32_t v)
{
    return std::clamp(v, 0, kLastCell);
}

// Adds one object's contribution to every cell of the window, in Real precision.
// dx, dy and r2 are exact for any int32 coordinates: |dx|, |dy| <= 2^31 + 500, so
// dx^2 + dy^2 < 2^64.
template <typename Real>
void addObject(Pole& pole, const objects::Tobiekt& o, float stala, std::int32_t zx, std::int32_t zy, Progress& p2)
{
    for (std::int32_t i = 0; i <= zx; ++i) {
        p2.set(i, zx);
        auto& column = pole[static_cast<std::size_t>(i)];
        for (std::int32_t j = 0; j <= zy; ++j) {
            Twektor& cell = column[static_cast<std::size_t>(j)];
            const std::int64_t dx = std::int64_t{o.x} - i;
            const std::int64_t dy = std::int64_t{o.y} - j;
            const std::uint64_t r2Exact = static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
            if (r2Exact != 0) {
                const Real r2 = static_cast<Real>(r2Exact);
                const Real r3 = std::sqrt(r2) * r2;
                cell.x = static_cast<float>(static_cast<Real>(cell.x) + static_cast<Real>(dx) * stala * o.c / r3);
                cell.y = static_cast<float>(static_cast<Real>(cell.y) + static_cast<Real>(dy) * stala * o.c / r3);
            } else {
                cell.z = std::fabs(stala * o.c);
            }
        }
    }
}

// Gives every cell without an object's |c| the magnitude of its vector; returns the
// smallest magnitude in the window and updates nat_max.
template <typename Real>
float magnitudePass(FieldState& f, Progress& p2)
{
    float smallest = 0;
    bool first = true;
    for (std::int32_t i = 0; i <= f.zakres_x; ++i) {
        p2.set(i, f.zakres_x);
        auto& column = f.pole[static_cast<std::size_t>(i)];
        for (std::int32_t j = 0; j <= f.zakres_y; ++j) {
            Twektor& cell = column[static_cast<std::size_t>(j)];
            if (cell.z == 0) {
                const Real x = cell.x;
                const Real y = cell.y;
                cell.z = static_cast<float>(std::sqrt(x * x + y * y));
            }
            f.nat_max = std::max(f.nat_max, cell.z);
            smallest = first ? cell.z : std::min(smallest, cell.z);
            first = false;
        }
    }
    return smallest;
}

template <typename Real>
void run(FieldState& f, const objects::ObjectTable& table, const ComputeSettings& settings, Controls& controls)
{
    f.nat_max = 0;
    f.nat_min = 0;
    f.stala = 1.0f;

    f.zakres_x = clampToGrid(settings.bndx);
    f.zakres_y = clampToGrid(settings.bndy);

    controls.setVisible(Control::nitki, false);
    controls.setCaption(Control::Licz,
                        "Licz (" + std::to_string(f.zakres_x) + ", " + std::to_string(f.zakres_y) + ")");

    for (std::int32_t i = 0; i <= f.zakres_x; ++i) {
        auto& column = f.pole[static_cast<std::size_t>(i)];
        std::fill(column.begin(), column.begin() + f.zakres_y + 1, Twektor{});
    }

    controls.setVisible(Control::p1, true);
    controls.setVisible(Control::p2, true);
    Progress p1(controls, Control::p1);
    Progress p2(controls, Control::p2);

    const std::int32_t count = std::clamp(table.liczba_ob, 0, objects::kMaxObjects);
    for (std::int32_t k = 1; k <= count; ++k) {
        p1.set(k, count);
        addObject<Real>(f.pole, table.obiekty[static_cast<std::size_t>(k - 1)], f.stala, f.zakres_x, f.zakres_y, p2);
    }

    // The weakest magnitude is floored so that neither division below can be by zero.
    f.nat_min = std::max(1e-10f, magnitudePass<Real>(f, p2));

    if (f.nat_max != 0) {
        f.skala = static_cast<float>(platform::roundToInt64(255.0L / f.nat_max));
        // skala is 0 once nat_max reaches 510; the level range then keeps its maximum.
        if (f.skala != 0) {
            const long double level = 1.0L / (static_cast<long double>(f.nat_min) * f.skala);
            controls.setMaximum(Control::poziom_step, platform::low32(platform::roundToInt64(level)));
        }
        const long double multiplier = static_cast<long double>(settings.kolornamin) / przelicz(f.nat_min);
        controls.setMaximum(Control::mnoz, platform::low32(platform::roundToInt64(multiplier)));
    }

    controls.setCaption(Control::size_m, sizeCaption());
    controls.setVisible(Control::p1, false);
    controls.setVisible(Control::p2, false);
    controls.setFocus(Control::Rysuj);
}

} // namespace

void compute(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings, Controls& controls)
{
    run<double>(field, table, settings, controls);
}

void computeReference(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
                      Controls& controls)
{
    run<long double>(field, table, settings, controls);
}

} // namespace zorvane::field
