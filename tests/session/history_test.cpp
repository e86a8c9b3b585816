#include "session/history.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "objects/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorvane::session {
namespace {

using objects::ObjectTable;
using objects::Tobiekt;

Tobiekt object(std::string_view name, std::int32_t x, std::int32_t y, float c)
{
    Tobiekt o;
    o.nazwa.assign(name);
    o.x = x;
    o.y = y;
    o.c = c;
    return o;
}

std::string bytes(const ObjectTable& table)
{
    return objects::objectsFileText(table, objects::LineEnd::Lf);
}

class HistoryTest : public ::testing::Test {
protected:
    HistoryTest()
    {
        // A long name first, then a short one over it: the bytes it leaves behind are
        // no part of the object. An 8-bit name and a far position among them.
        EXPECT_TRUE(objects::addObject(table(), object("a much longer name", 1, 2, 3)).ok());
        table().obiekty[0].nazwa.assign("plus");
        for (const Tobiekt& o : {object("\xB3\xF3\xBF", 350, 250, -10), object("far", 2147483647, -2147483647 - 1, 1)})
            EXPECT_TRUE(objects::addObject(table(), o).ok());
    }

    ObjectTable& table() { return *m_table; }

    std::unique_ptr<ObjectTable> m_table = std::make_unique<ObjectTable>();
    History m_history;
};

// Every kind of edit, each undone and made again: the objects file reads as it did
// at every step on the way back and forth.
TEST_F(HistoryTest, UndoAndRedoGiveBackTheFileAtEveryStep)
{
    using Make = std::function<Edit(const ObjectTable&)>;
    const Make edits[] = {
        [](const ObjectTable& t) { return addEdit(t, object("new", 40, 60, 10)); },
        [](const ObjectTable& t) { return moveEdit(t, 0, 170, 262); },
        [](const ObjectTable& t) { return changeEdit(t, 1, object("z", -5, 7, 2147483648.0f)); },
        [](const ObjectTable& t) { return deleteEdit(t, 0); },             // the first: the rest move down
        [](const ObjectTable& t) { return deleteEdit(t, t.inUse().size() - 1); }, // the last
        [](const ObjectTable& t) { return moveEdit(t, 1, -2147483647 - 1, 2147483647); },
        [](const ObjectTable& t) { return addEdit(t, object("", 0, 0, 0)); },
        [](const ObjectTable& t) { return deleteEdit(t, 1); },
    };
    std::vector<std::string> files{bytes(table())};
    for (const Make& make : edits) {
        const Edit edit = make(table());
        EXPECT_EQ(inverse(inverse(edit)), edit);
        ASSERT_TRUE(m_history.make(table(), edit).ok());
        files.push_back(bytes(table()));
        EXPECT_NE(files.back(), files[files.size() - 2]);
    }
    for (std::size_t k = files.size() - 1; k-- > 0;) {
        ASSERT_TRUE(m_history.undo(table()).has_value());
        EXPECT_EQ(bytes(table()), files[k]) << "undone back to step " << k;
    }
    EXPECT_FALSE(m_history.canUndo());
    EXPECT_FALSE(m_history.undo(table()).has_value());
    EXPECT_EQ(table().obiekty[1].nazwa.view(), "\xB3\xF3\xBF");
    for (std::size_t k = 1; k < files.size(); ++k) {
        ASSERT_TRUE(m_history.redo(table()).has_value());
        EXPECT_EQ(bytes(table()), files[k]) << "made again up to step " << k;
    }
    EXPECT_FALSE(m_history.canRedo());
}

// Unsaved edits by the document's rules, for sequences of: e an edit, u undo, r redo,
// s save, c other objects (a load).
TEST_F(HistoryTest, UnsavedEditsFollowTheSavedPoint)
{
    struct Case {
        const char* steps;
        bool modified;
    };
    for (const Case& c : {Case{"", false}, Case{"e", true}, Case{"eu", false}, Case{"eur", true}, Case{"es", false},
                          Case{"esu", true}, Case{"esur", false}, Case{"eseu", false}, Case{"eue", true},
                          Case{"eueu", false},
                          // Undone past the saved point, then edited: that point is out of reach.
                          Case{"esue", true}, Case{"esueu", true}, Case{"esues", false}, Case{"ec", false},
                          Case{"esuc", false}, Case{"u", false}, Case{"r", false}}) {
        History history;
        auto t = std::make_unique<ObjectTable>(table());
        int moves = 0;
        for (const char* s = c.steps; *s != '\0'; ++s) {
            switch (*s) {
            case 'e': ASSERT_TRUE(history.make(*t, moveEdit(*t, 0, 10 + ++moves, 10)).ok()); break;
            case 'u': (void)history.undo(*t); break;
            case 'r': (void)history.redo(*t); break;
            case 's': history.saved(); break;
            case 'c': history.clear(); break;
            }
        }
        EXPECT_EQ(history.modified(), c.modified) << c.steps;
    }
}

TEST_F(HistoryTest, AnEditThatLeavesTheObjectAsItWasIsNoStep)
{
    Tobiekt same = table().obiekty[0];
    same.nazwa.bytes.back() = 'x'; // past its length: no part of the name
    ASSERT_TRUE(m_history.make(table(), changeEdit(table(), 0, same)).ok());
    ASSERT_TRUE(m_history.make(table(), moveEdit(table(), 0, table().obiekty[0].x, table().obiekty[0].y)).ok());
    EXPECT_FALSE(m_history.canUndo());
    EXPECT_FALSE(m_history.modified());
}

TEST_F(HistoryTest, AFullTableRefusesAnAddAndKeepsNoStep)
{
    while (table().inUse().size() < static_cast<std::size_t>(objects::kMaxObjects))
        ASSERT_TRUE(m_history.make(table(), addEdit(table(), object("o", 1, 1, 1))).ok());
    const std::uint64_t revision = m_history.revision();
    const platform::Status refused = m_history.make(table(), addEdit(table(), object("one too many", 0, 0, 1)));
    EXPECT_EQ(refused.message(), objects::kTooManyObjects);
    EXPECT_EQ(m_history.revision(), revision);
    EXPECT_EQ(table().inUse().size(), static_cast<std::size_t>(objects::kMaxObjects));
    ASSERT_TRUE(m_history.undo(table()).has_value());
    ASSERT_TRUE(m_history.redo(table()).has_value()); // the one freed is taken again
}

// A drag: every frame moves the object at once, the whole drag is one step, Esc
// puts the object back with no step; a drag back to where it began is none.
TEST_F(HistoryTest, AMoveShownAsItGoesIsOneStep)
{
    const std::string start = bytes(table());
    m_history.beginMove(table(), 0);
    EXPECT_EQ(m_history.movingIndex(), 0u);
    EXPECT_TRUE(m_history.moveTo(table(), 160, 255));
    EXPECT_FALSE(m_history.moveTo(table(), 160, 255));
    EXPECT_TRUE(m_history.moveTo(table(), 170, 262));
    EXPECT_FALSE(m_history.modified()); // not yet an edit
    m_history.finishMove(table());
    EXPECT_FALSE(m_history.moving());
    const std::string moved = bytes(table());
    EXPECT_TRUE(m_history.modified());
    ASSERT_TRUE(m_history.undo(table()).has_value());
    EXPECT_EQ(bytes(table()), start);
    EXPECT_FALSE(m_history.canUndo());
    ASSERT_TRUE(m_history.redo(table()).has_value());
    EXPECT_EQ(bytes(table()), moved);

    m_history.beginMove(table(), 1);
    EXPECT_TRUE(m_history.moveTo(table(), 0, 0));
    m_history.cancelMove(table());
    EXPECT_EQ(bytes(table()), moved);
    m_history.beginMove(table(), 1);
    EXPECT_TRUE(m_history.moveTo(table(), 0, 0));
    EXPECT_TRUE(m_history.moveTo(table(), 350, 250));
    m_history.finishMove(table());
    ASSERT_TRUE(m_history.undo(table()).has_value());
    EXPECT_EQ(bytes(table()), start); // the only step left was the first drag
}

// A held arrow key: each press's move joins the step before when it says so, but
// never into the saved point.
TEST_F(HistoryTest, AMoveThatGoesOnJoinsTheStepBefore)
{
    const auto move = [this](std::size_t index, int dx, bool joins) {
        m_history.beginMove(table(), index, joins);
        (void)m_history.moveTo(table(), table().obiekty[index].x + dx, table().obiekty[index].y);
        m_history.finishMove(table());
    };
    const std::int32_t x0 = table().obiekty[0].x;
    move(0, 1, false);
    move(0, 1, true);
    move(0, 1, true);
    EXPECT_EQ(table().obiekty[0].x, x0 + 3);
    move(1, 1, true); // another object: a step of its own
    ASSERT_TRUE(m_history.undo(table()).has_value());
    ASSERT_TRUE(m_history.undo(table()).has_value());
    EXPECT_EQ(table().obiekty[0].x, x0);
    EXPECT_FALSE(m_history.canUndo());

    move(0, 1, false);
    m_history.saved();
    move(0, 1, true);
    EXPECT_TRUE(m_history.modified());
    ASSERT_TRUE(m_history.undo(table()).has_value());
    EXPECT_EQ(table().obiekty[0].x, x0 + 1);
    EXPECT_FALSE(m_history.modified());
}

// Ctrl+Z in the middle of a move undoes that move: it becomes a step first.
TEST_F(HistoryTest, UndoInTheMiddleOfAMoveUndoesIt)
{
    const std::string start = bytes(table());
    m_history.beginMove(table(), 2);
    EXPECT_TRUE(m_history.moveTo(table(), 5, 5));
    ASSERT_TRUE(m_history.undo(table()).has_value());
    EXPECT_FALSE(m_history.moving());
    EXPECT_EQ(bytes(table()), start);
    EXPECT_FALSE(m_history.moveTo(table(), 6, 6)); // no move goes on
    ASSERT_TRUE(m_history.redo(table()).has_value());
    EXPECT_EQ(table().obiekty[2].x, 5);

    // Other objects: no steps, no move under way.
    m_history.beginMove(table(), 0);
    const std::uint64_t revision = m_history.revision();
    m_history.clear();
    EXPECT_GT(m_history.revision(), revision);
    EXPECT_FALSE(m_history.moving() || m_history.canUndo() || m_history.canRedo() || m_history.modified());
}

} // namespace
} // namespace zorvane::session
