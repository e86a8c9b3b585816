#include "field/compute.h"

#include "field/computeengine.h"
#include "field/contribution.h"
#include "platform/rounding.h"
#include "pool/pool.h"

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
template <typename Real>
void addObject(Pole& pole, const objects::Tobiekt& o, float stala, std::int32_t zx, std::int32_t zy, Progress& p2)
{
    for (std::int32_t i = 0; i <= zx; ++i) {
        p2.set(i, zx);
        auto& column = pole[static_cast<std::size_t>(i)];
        for (std::int32_t j = 0; j <= zy; ++j) {
            Twektor& cell = column[static_cast<std::size_t>(j)];
            addContribution<Real>(cell.x, cell.y, cell.z, o, stala, i, j);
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

// Steps before the objects: resets the derived numbers, takes the window, hides the
// threads, captions "Licz" and, when asked, zeroes the window's cells.
void begin(FieldState& f, const ComputeSettings& settings, Controls& controls, bool zeroWindow)
{
    f.nat_max = 0;
    f.nat_min = 0;
    f.stala = 1.0f;

    f.zakres_x = clampToGrid(settings.bndx);
    f.zakres_y = clampToGrid(settings.bndy);

    controls.setVisible(Control::nitki, false);
    controls.setCaption(Control::Licz,
                        "Licz (" + std::to_string(f.zakres_x) + ", " + std::to_string(f.zakres_y) + ")");

    for (std::int32_t i = 0; zeroWindow && i <= f.zakres_x; ++i) {
        auto& column = f.pole[static_cast<std::size_t>(i)];
        std::fill(column.begin(), column.begin() + f.zakres_y + 1, Twektor{});
    }

    controls.setVisible(Control::p1, true);
    controls.setVisible(Control::p2, true);
}

// Steps after the magnitudes: the colour scale, the two slider ranges, the sizes
// caption, and hands over to "Rysuj".
void finish(FieldState& f, float smallest, const ComputeSettings& settings, Controls& controls)
{
    // The weakest magnitude is floored so that neither division below can be by zero.
    f.nat_min = std::max(1e-10f, smallest);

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

// The program's one: its table is built once, and the pool holds it.
ComputeEngine& engine()
{
    return pool::shared().once<ComputeEngine>();
}

} // namespace

void prepareCompute()
{
    engine();
    pool::shared().prepare();
}

std::uint64_t lastRedoneCells()
{
    return engine().redoneCells();
}

void compute(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings, Controls& controls)
{
    // The engine writes every cell of the window, so zeroing it first would be wasted.
    begin(field, settings, controls, false);
    Progress p1(controls, Control::p1);
    Progress p2(controls, Control::p2);
    const MagnitudeRange range = engine().compute(field.pole, table.inUse(), {field.zakres_x, field.zakres_y}, p1, p2);
    field.nat_max = range.largest;
    finish(field, range.smallest, settings, controls);
}

void computeColumnsAhead(const objects::ObjectTable& table, const ComputeSettings& settings, std::int32_t first,
                         std::int32_t last)
{
    engine().computeAhead(table.inUse(), {clampToGrid(settings.bndx), clampToGrid(settings.bndy)}, first, last);
}

ColumnsAhead columnsAhead()
{
    const ComputeEngine::AheadView view = engine().ahead();
    return {.first = view.first, .last = view.last, .cells = view.cells, .extremes = view.extremes};
}

void takeColumnsAhead(const objects::ObjectTable& table, const ComputeSettings& settings, std::int32_t first,
                      std::int32_t last, const Twektor* cells, const float* extremes)
{
    engine().takeAhead(table.inUse(), {clampToGrid(settings.bndx), clampToGrid(settings.bndy)}, first, last, cells,
                       extremes);
}

void computeReference(FieldState& field, const objects::ObjectTable& table, const ComputeSettings& settings,
                      Controls& controls)
{
    begin(field, settings, controls, true);
    Progress p1(controls, Control::p1);
    Progress p2(controls, Control::p2);
    const std::span<const objects::Tobiekt> objects = table.inUse();
    const auto count = static_cast<std::int64_t>(objects.size());
    for (std::int64_t k = 1; k <= count; ++k) {
        p1.set(k, count);
        addObject<long double>(field.pole, objects[static_cast<std::size_t>(k - 1)], field.stala, field.zakres_x,
                               field.zakres_y, p2);
    }
    finish(field, magnitudePass<long double>(field, p2), settings, controls);
}

} // namespace zorvane::field
