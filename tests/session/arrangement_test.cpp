#include "session/arrangement.h"

#include "objects/editing.h"
#include "objects/writer.h"
#include "session/history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorvane::session {
namespace {

using objects::ObjectTable;
using objects::Tobiekt;

std::unique_ptr<ObjectTable> tableOf(std::size_t count)
{
    auto table = std::make_unique<ObjectTable>();
    for (std::size_t k = 0; k < count; ++k) {
        Tobiekt o{.x = static_cast<std::int32_t>(k % 500), .y = static_cast<std::int32_t>(k / 500), .c = 1, .nazwa = {}};
        o.nazwa.assign("o" + std::to_string(k));
        EXPECT_TRUE(objects::addObject(*table, o).ok());
    }
    return table;
}

Arrangement ring(Cell centre, std::int32_t radius, std::int64_t count)
{
    return {.shape = Arrangement::Shape::Ring, .from = centre, .to = {}, .radius = radius, .count = count, .c = -5,
            .prefix = "q"};
}

Arrangement row(Cell from, Cell to, std::int64_t count)
{
    return {.shape = Arrangement::Shape::Row, .from = from, .to = to, .radius = 0, .count = count, .c = 10,
            .prefix = "plate"};
}

// A ring of 24 starts at the centre's right and goes counter-clockwise on the screen
// (y downward), each object on the nearest cell to the circle, no two on one cell.
TEST(Arrangement, ARingOf24LiesOnTheCircle)
{
    const std::vector<Cell> cells = arrangementCells(ring({250, 250}, 100, 24));
    ASSERT_EQ(cells.size(), 24u);
    const std::pair<std::size_t, Cell> quarters[] = {{0, {350, 250}}, {6, {250, 150}}, {12, {150, 250}}, {18, {250, 350}}};
    for (const auto& [k, cell] : quarters) {
        EXPECT_EQ(cells[k].x, cell.x) << k;
        EXPECT_EQ(cells[k].y, cell.y) << k;
    }
    // 15 degrees: cos 96.59, sin 25.88.
    EXPECT_EQ(cells[1].x, 347);
    EXPECT_EQ(cells[1].y, 224);
    std::set<std::pair<int, int>> distinct;
    for (const Cell& cell : cells) {
        EXPECT_NEAR(std::hypot(cell.x - 250, cell.y - 250), 100.0, 0.71);
        distinct.insert({cell.x, cell.y});
    }
    EXPECT_EQ(distinct.size(), 24u);
}

TEST(Arrangement, ARowRunsFromEndToEndRoundedToCells)
{
    struct Case {
        Cell from, to;
        std::int64_t count;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {{100, 200}, {190, 200}, 4, {{100, 200}, {130, 200}, {160, 200}, {190, 200}}},
        {{10, 10}, {0, 0}, 3, {{10, 10}, {5, 5}, {0, 0}}},
        {{0, 0}, {1, 2}, 3, {{0, 0}, {1, 1}, {1, 2}}},  // halfway rounds away from the start
        {{42, 43}, {300, 300}, 1, {{42, 43}}},           // one object: at the start
        {{7, 7}, {7, 7}, 2, {{7, 7}, {7, 7}}},           // both on one cell, as two single adds would be
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const Cell& cell : arrangementCells(row(c.from, c.to, c.count)))
            got.emplace_back(cell.x, cell.y);
        EXPECT_EQ(got, c.cells) << c.from.x << "," << c.from.y << " count " << c.count;
    }
}

// The objects: named "<prefix> <n>", each of the one strength; or why none.
TEST(Arrangement, RefusesWhatTheTableOrThePictureCannotHold)
{
    struct Case {
        const char* what;
        std::size_t present;
        Arrangement arrangement;
        ArrangementProblem::Kind kind;
        std::int64_t fits;
    };
    Arrangement longName = row({0, 0}, {10, 0}, 10);
    longName.prefix = std::string(252, 'n'); // "<252> 10" is 255 bytes: fits
    Arrangement tooLongName = longName;
    tooLongName.prefix += "n";
    const Case cases[] = {
        {"the last 20 places", 480, ring({250, 250}, 100, 20), ArrangementProblem::Kind::None, 0},
        {"one past them", 480, ring({250, 250}, 100, 21), ArrangementProblem::Kind::TooMany, 20},
        {"a full table", 500, row({0, 0}, {1, 1}, 1), ArrangementProblem::Kind::TooMany, 0},
        {"500 on an empty one", 0, row({0, 0}, {499, 499}, 500), ArrangementProblem::Kind::None, 0},
        {"501", 0, row({0, 0}, {499, 499}, 501), ArrangementProblem::Kind::TooMany, 500},
        {"no count", 0, row({0, 0}, {1, 1}, 0), ArrangementProblem::Kind::NoObjects, 0},
        {"a ring over the edge", 0, ring({50, 250}, 51, 8), ArrangementProblem::Kind::OutsidePicture, 0},
        {"a ring to the edge", 0, ring({50, 250}, 50, 8), ArrangementProblem::Kind::None, 0},
        {"a ring to the last cell", 0, ring({449, 449}, 50, 4), ArrangementProblem::Kind::None, 0},
        {"one past the last cell", 0, ring({450, 250}, 50, 4), ArrangementProblem::Kind::OutsidePicture, 0},
        {"a name of 255 bytes", 0, longName, ArrangementProblem::Kind::None, 0},
        {"of 256", 0, tooLongName, ArrangementProblem::Kind::Name, 0},
    };
    for (const Case& c : cases) {
        const auto table = tableOf(c.present);
        std::vector<Tobiekt> added;
        const ArrangementProblem p = arrangementObjects(*table, c.arrangement, added);
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_EQ(p.fits, c.fits) << c.what;
        if (p.kind == ArrangementProblem::Kind::None) {
            ASSERT_EQ(added.size(), static_cast<std::size_t>(c.arrangement.count)) << c.what;
            EXPECT_EQ(std::string(added.back().nazwa.view()),
                      c.arrangement.prefix + " " + std::to_string(c.arrangement.count));
            for (const Tobiekt& o : added)
                EXPECT_EQ(o.c, static_cast<float>(c.arrangement.c)) << c.what;
        } else {
            EXPECT_TRUE(added.empty()) << c.what;
        }
    }
}

// A row and a ring each come and go as one step of the history, among objects that
// were there before; a table without room for all takes none.
TEST(Arrangement, ARowAndARingAreEachOneUndoStep)
{
    const auto table = tableOf(3);
    const std::string before = objects::objectsFileText(*table, objects::LineEnd::Lf);
    History history;
    std::vector<Tobiekt> rowObjects;
    std::vector<Tobiekt> ringObjects;
    ASSERT_EQ(arrangementObjects(*table, row({100, 100}, {400, 100}, 10), rowObjects).kind, ArrangementProblem::Kind::None);
    ASSERT_TRUE(history.make(*table, addSeveralEdit(*table, rowObjects)).ok());
    const std::string withRow = objects::objectsFileText(*table, objects::LineEnd::Lf);
    ASSERT_EQ(arrangementObjects(*table, ring({250, 300}, 80, 24), ringObjects).kind, ArrangementProblem::Kind::None);
    ASSERT_TRUE(history.make(*table, addSeveralEdit(*table, ringObjects)).ok());
    const std::string withBoth = objects::objectsFileText(*table, objects::LineEnd::Lf);
    EXPECT_EQ(table->inUse().size(), 37u);
    EXPECT_EQ(history.count(), 2u);
    EXPECT_EQ(std::string(table->obiekty[13].nazwa.view()), "q 1");

    ASSERT_TRUE(history.undo(*table));
    EXPECT_EQ(objects::objectsFileText(*table, objects::LineEnd::Lf), withRow);
    ASSERT_TRUE(history.undo(*table));
    EXPECT_EQ(objects::objectsFileText(*table, objects::LineEnd::Lf), before);
    EXPECT_FALSE(history.modified());
    ASSERT_TRUE(history.redo(*table));
    ASSERT_TRUE(history.redo(*table));
    EXPECT_EQ(objects::objectsFileText(*table, objects::LineEnd::Lf), withBoth);

    // 463 places left: 464 objects do not go in, not even in part.
    std::vector<Tobiekt> many(464, rowObjects.front());
    EXPECT_FALSE(history.make(*table, addSeveralEdit(*table, many)).ok());
    EXPECT_EQ(objects::objectsFileText(*table, objects::LineEnd::Lf), withBoth);
    EXPECT_EQ(history.count(), 2u);
}

} // namespace
} // namespace zorvane::session
