#include "session/arrangement.h"

#include "field/fieldstate.h"
#include "objects/editing.h"

#include <cmath>
#include <numbers>

namespace zorvane::session {

namespace {

std::int32_t rounded(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

bool onPicture(Cell cell)
{
    return cell.x >= 0 && cell.y >= 0 && cell.x < field::kPictureSize && cell.y < field::kPictureSize;
}

} // namespace

std::vector<Cell> arrangementCells(const Arrangement& a)
{
    std::vector<Cell> cells;
    if (a.count < 1 || a.count > objects::kMaxObjects)
        return cells;
    const auto n = static_cast<std::size_t>(a.count);
    cells.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (a.shape == Arrangement::Shape::Row) {
            const double t = n == 1 ? 0.0 : static_cast<double>(k) / static_cast<double>(n - 1);
            cells.push_back({rounded(a.from.x + t * (double(a.to.x) - a.from.x)), rounded(a.from.y + t * (double(a.to.y) - a.from.y))});
        } else {
            const double angle = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
            // y grows downward: minus sine turns counter-clockwise on the screen.
            cells.push_back({rounded(a.from.x + double(a.radius) * std::cos(angle)), rounded(a.from.y - double(a.radius) * std::sin(angle))});
        }
    }
    return cells;
}

ArrangementProblem arrangementObjects(const objects::ObjectTable& table, const Arrangement& a,
                                      std::vector<objects::Tobiekt>& added)
{
    if (a.count < 1)
        return {.kind = ArrangementProblem::Kind::NoObjects, .fits = 0, .why = {}};
    const std::int64_t fits = objects::kMaxObjects - static_cast<std::int64_t>(table.inUse().size());
    if (a.count > fits)
        return {.kind = ArrangementProblem::Kind::TooMany, .fits = fits, .why = {}};
    // The longest name is the last one's.
    if (std::optional<std::string> why = objects::nameProblem(a.prefix + " " + std::to_string(a.count)))
        return {.kind = ArrangementProblem::Kind::Name, .fits = 0, .why = *why};
    const std::vector<Cell> cells = arrangementCells(a);
    std::vector<objects::Tobiekt> result;
    result.reserve(cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (!onPicture(cells[k]))
            return {.kind = ArrangementProblem::Kind::OutsidePicture, .fits = 0, .why = {}};
        objects::Tobiekt o{.x = cells[k].x, .y = cells[k].y, .c = static_cast<float>(a.c), .nazwa = {}};
        o.nazwa.assign(a.prefix + " " + std::to_string(k + 1));
        result.push_back(o);
    }
    added = std::move(result);
    return {};
}

} // namespace zorvane::session
