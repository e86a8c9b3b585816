#pragma once

#include "objects/objecttable.h"
#include "platform/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The edits of the objects and their history, for every front end alike: each edit
// (add, move, change, delete) keeps the records it needs to be made again and undone,
// a move shown as it goes (a drag, a held arrow key) becomes one step when it ends,
// and whether there are unsaved edits follows the steps: the objects are saved when
// the history stands where it stood at the last load or save. Nothing here draws;
// the front end brings the picture up to date after each call that changes the table.
namespace zorvane::session {

// One edit of the object table: where, and the record before and after it; or
// several records added or deleted together at `index` (a row, a ring), one step.
struct Edit {
    enum class Kind { Add, Move, Change, Delete, AddSeveral, DeleteSeveral };
    Kind kind = Kind::Change;
    std::size_t index = 0;
    objects::Tobiekt before; // Move, Change, Delete: the record at `index` before the edit
    objects::Tobiekt after;  // Add, Move, Change: the record at `index` after it
    std::vector<objects::Tobiekt> several; // AddSeveral, DeleteSeveral: the records from `index` on

    friend bool operator==(const Edit&, const Edit&) = default;
};

// The edits as they are made on the table as it stands now: `object` added at the
// end; object `index` moved to the cell (x, y), the rest of it kept; object `index`
// replaced by `after`; object `index` deleted (the later ones move down).
Edit addEdit(const objects::ObjectTable& table, const objects::Tobiekt& object);
Edit moveEdit(const objects::ObjectTable& table, std::size_t index, std::int32_t x, std::int32_t y);
Edit changeEdit(const objects::ObjectTable& table, std::size_t index, const objects::Tobiekt& after);
Edit deleteEdit(const objects::ObjectTable& table, std::size_t index);
// `added` appended at the end, in their order, as one step.
Edit addSeveralEdit(const objects::ObjectTable& table, std::vector<objects::Tobiekt> added);

// The edit that undoes `edit`: a delete for an add and an insert for a delete (as an
// add at the deleted record's place), the records swapped for a move or a change.
Edit inverse(const Edit& edit);

// Makes `edit` on a table that stands as the edit found it. An add to a full table
// (or of more records than it has room for) fails with objects::kTooManyObjects and
// changes nothing.
platform::Status apply(objects::ObjectTable& table, const Edit& edit);

class History {
public:
    // Makes `edit` on the table and keeps it as the newest step; the steps undone
    // before it can no longer be made again. A move or change that leaves the record
    // as it was is no step. `joins`: a move that goes on from the newest step (the
    // same object's move, since the last save) becomes part of that step.
    platform::Status make(objects::ObjectTable& table, const Edit& edit, bool joins = false);

    // The steps kept, made and undone.
    std::size_t count() const { return m_steps.size(); }
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // Undoes the newest step, or makes again the step undone last; the edit made on
    // the table, none when there was nothing to do. A move under way is finished
    // first, so that it is the step undone.
    std::optional<Edit> undo(objects::ObjectTable& table);
    std::optional<Edit> redo(objects::ObjectTable& table);

    // A move of object `index` shown as it goes: moveTo() puts the object at each cell
    // at once, finishMove() makes the whole move one step (none when the object ends
    // where it began; `joins` as for make()), cancelMove() puts the object back. A
    // new move, a make(), an undo or a redo finishes one under way.
    void beginMove(objects::ObjectTable& table, std::size_t index, bool joins = false);
    bool moving() const { return m_move.has_value(); }
    std::optional<std::size_t> movingIndex() const;
    // False when the object stands there already (nothing to show).
    bool moveTo(objects::ObjectTable& table, std::int32_t x, std::int32_t y);
    void finishMove(objects::ObjectTable& table);
    void cancelMove(objects::ObjectTable& table);

    // Other objects altogether (a file loaded, the table emptied): no steps, nothing
    // unsaved, no move under way (the table is the caller's now).
    void clear();
    // The objects were written to their file: the history stands at the saved point.
    void saved();
    // The objects differ from their file with no step to undo (restored from a copy
    // kept when the program was stopped): unsaved until the next save.
    void unsaved() { m_saved.reset(); }
    // Unsaved edits: the history does not stand at the saved point. Undoing back to
    // it leaves none; a step made after undoing past it leaves it out of reach, so
    // there are unsaved edits until the next save.
    bool modified() const { return !m_saved || *m_saved != m_done; }

    // Grows with every step made, undone or made again, and with clear().
    std::uint64_t revision() const { return m_revision; }

private:
    struct Move {
        std::size_t index;
        objects::Tobiekt original;
        bool joins;
    };
    // Keeps an edit already made on the table.
    void keep(const Edit& edit, bool joins);

    std::vector<Edit> m_steps;
    std::size_t m_done = 0; // the steps [0, m_done) are made
    std::optional<std::size_t> m_saved = 0;
    std::optional<Move> m_move;
    std::uint64_t m_revision = 0;
};

} // namespace zorvane::session
