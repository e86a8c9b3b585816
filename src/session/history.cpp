#include "session/history.h"

#include "objects/editing.h"
#include "objects/loader.h"

#include <cassert>
#include <utility>

namespace zorvane::session {

using objects::ObjectTable;
using objects::Tobiekt;

Edit addEdit(const ObjectTable& table, const Tobiekt& object)
{
    return {.kind = Edit::Kind::Add, .index = table.inUse().size(), .before = {}, .after = object, .several = {}};
}

Edit moveEdit(const ObjectTable& table, std::size_t index, std::int32_t x, std::int32_t y)
{
    Edit edit{.kind = Edit::Kind::Move, .index = index, .before = table.obiekty[index], .after = table.obiekty[index], .several = {}};
    edit.after.x = x;
    edit.after.y = y;
    return edit;
}

Edit changeEdit(const ObjectTable& table, std::size_t index, const Tobiekt& after)
{
    return {.kind = Edit::Kind::Change, .index = index, .before = table.obiekty[index], .after = after, .several = {}};
}

Edit deleteEdit(const ObjectTable& table, std::size_t index)
{
    return {.kind = Edit::Kind::Delete, .index = index, .before = table.obiekty[index], .after = {}, .several = {}};
}

Edit addSeveralEdit(const ObjectTable& table, std::vector<Tobiekt> added)
{
    return {.kind = Edit::Kind::AddSeveral, .index = table.inUse().size(), .before = {}, .after = {},
            .several = std::move(added)};
}

Edit inverse(const Edit& edit)
{
    switch (edit.kind) {
    case Edit::Kind::AddSeveral:
        return {.kind = Edit::Kind::DeleteSeveral, .index = edit.index, .before = {}, .after = {}, .several = edit.several};
    case Edit::Kind::DeleteSeveral:
        return {.kind = Edit::Kind::AddSeveral, .index = edit.index, .before = {}, .after = {}, .several = edit.several};
    case Edit::Kind::Add: return {.kind = Edit::Kind::Delete, .index = edit.index, .before = edit.after, .after = {}, .several = {}};
    case Edit::Kind::Delete: return {.kind = Edit::Kind::Add, .index = edit.index, .before = {}, .after = edit.before, .several = {}};
    case Edit::Kind::Move:
    case Edit::Kind::Change: return {.kind = edit.kind, .index = edit.index, .before = edit.after, .after = edit.before, .several = {}};
    }
    return edit;
}

platform::Status apply(ObjectTable& table, const Edit& edit)
{
    const std::size_t count = table.inUse().size();
    switch (edit.kind) {
    case Edit::Kind::Add:
        if (count == static_cast<std::size_t>(objects::kMaxObjects))
            return platform::Status::failure(std::string(objects::kTooManyObjects));
        objects::insertObject(table, edit.index, edit.after);
        break;
    case Edit::Kind::Delete: objects::removeObject(table, edit.index); break;
    case Edit::Kind::AddSeveral:
        if (edit.several.size() > static_cast<std::size_t>(objects::kMaxObjects) - count)
            return platform::Status::failure(std::string(objects::kTooManyObjects));
        for (std::size_t k = 0; k < edit.several.size(); ++k)
            objects::insertObject(table, edit.index + k, edit.several[k]);
        break;
    case Edit::Kind::DeleteSeveral:
        for (std::size_t k = edit.several.size(); k-- > 0;)
            objects::removeObject(table, edit.index + k);
        break;
    case Edit::Kind::Move:
    case Edit::Kind::Change: objects::replaceObject(table, edit.index, edit.after); break;
    }
    return platform::Status::success();
}

platform::Status History::make(ObjectTable& table, const Edit& edit, bool joins)
{
    finishMove(table);
    if ((edit.kind == Edit::Kind::Move || edit.kind == Edit::Kind::Change) && edit.before == edit.after)
        return platform::Status::success();
    if (platform::Status s = apply(table, edit); !s.ok())
        return s;
    keep(edit, joins);
    return platform::Status::success();
}

void History::keep(const Edit& edit, bool joins)
{
    // The steps undone are gone, and with them a saved point among them.
    m_steps.resize(m_done);
    if (m_saved && *m_saved > m_done)
        m_saved.reset();
    Edit* newest = m_done > 0 ? &m_steps[m_done - 1] : nullptr;
    if (joins && newest != nullptr && edit.kind == Edit::Kind::Move && newest->kind == Edit::Kind::Move &&
        newest->index == edit.index && m_saved != m_done) {
        newest->after = edit.after;
    } else {
        m_steps.push_back(edit);
        ++m_done;
    }
    ++m_revision;
}

std::optional<Edit> History::undo(ObjectTable& table)
{
    finishMove(table);
    if (!canUndo())
        return std::nullopt;
    const Edit edit = inverse(m_steps[m_done - 1]);
    // An inverse always fits: an undone add frees a record, an undone delete takes the one it freed.
    (void)apply(table, edit);
    --m_done;
    ++m_revision;
    return edit;
}

std::optional<Edit> History::redo(ObjectTable& table)
{
    finishMove(table);
    if (!canRedo())
        return std::nullopt;
    const Edit& edit = m_steps[m_done];
    (void)apply(table, edit);
    ++m_done;
    ++m_revision;
    return edit;
}

void History::beginMove(ObjectTable& table, std::size_t index, bool joins)
{
    assert(index < table.inUse().size());
    finishMove(table);
    m_move = Move{.index = index, .original = table.obiekty[index], .joins = joins};
}

std::optional<std::size_t> History::movingIndex() const
{
    return m_move ? std::optional<std::size_t>(m_move->index) : std::nullopt;
}

bool History::moveTo(ObjectTable& table, std::int32_t x, std::int32_t y)
{
    if (!m_move)
        return false;
    Tobiekt& o = table.obiekty[m_move->index];
    if (o.x == x && o.y == y)
        return false;
    o.x = x;
    o.y = y;
    return true;
}

void History::finishMove(ObjectTable& table)
{
    if (!m_move)
        return;
    const Move move = *m_move;
    m_move.reset();
    const Tobiekt& moved = table.obiekty[move.index];
    if (moved.x == move.original.x && moved.y == move.original.y)
        return;
    Edit edit{.kind = Edit::Kind::Move, .index = move.index, .before = move.original, .after = move.original, .several = {}};
    edit.after.x = moved.x;
    edit.after.y = moved.y;
    keep(edit, move.joins);
}

void History::cancelMove(ObjectTable& table)
{
    if (!m_move)
        return;
    objects::replaceObject(table, m_move->index, m_move->original);
    m_move.reset();
}

void History::clear()
{
    m_steps.clear();
    m_done = 0;
    m_saved = 0;
    m_move.reset();
    ++m_revision;
}

void History::saved()
{
    m_saved = m_done;
}

} // namespace zorvane::session
