#include "ui/pictureeditor.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "ui/Unit1.h"
#include "ui/dialogs.h"
#include "ui/mnemonics.h"
#include "ui/objectdialog.h"
#include "ui/objectsdocument.h"
#include "ui/picturewidget.h"
#include "ui/screenpixel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUndoCommand>

#include <functional>

namespace zorvane::ui {

// One edit as an undoable step: what redo and undo do to the table, after which the
// picture follows.
class TableCommand final : public QUndoCommand {
public:
    TableCommand(PictureEditor& editor, const QString& text, std::function<void(objects::ObjectTable&)> redo,
                 std::function<void(objects::ObjectTable&)> undo)
        : QUndoCommand(text), m_editor(editor), m_redo(std::move(redo)), m_undo(std::move(undo))
    {
    }

    void redo() override
    {
        m_redo(m_editor.m_session.model().table);
        m_editor.refresh(false);
    }
    void undo() override
    {
        m_undo(m_editor.m_session.model().table);
        m_editor.refresh(false);
    }

private:
    PictureEditor& m_editor;
    std::function<void(objects::ObjectTable&)> m_redo;
    std::function<void(objects::ObjectTable&)> m_undo;
};

PictureEditor::PictureEditor(session::Session& session, Tmain_w& main_w, ObjectsDocument& document,
                             QWidget& errorParent)
    : m_session(session), m_main(main_w), m_document(document), m_errorParent(errorParent)
{
    m_main.obiekty_i->installEventFilter(this);
}

session::Cell PictureEditor::cellAt(const QMouseEvent& event) const
{
    return m_main.heldPictureCell(pointerInWindow(m_main.obiekty_i, event));
}

bool PictureEditor::eventFilter(QObject* watched, QEvent* event)
{
    // While dragging the whole application is watched for Esc, wherever the focus is.
    if (event->type() == QEvent::KeyPress && dragging() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endDrag(false);
        return true;
    }
    if (watched != m_main.obiekty_i)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The menu's event that follows a right press has the pointer only to whole
        // logical pixels.
        m_pressedAt = pointerInWindow(m_main.obiekty_i, *static_cast<QMouseEvent*>(event));
        return mousePress(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return mouseMove(*static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return mouseRelease(*static_cast<QMouseEvent*>(event));
    case QEvent::ContextMenu: {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (m_drag)
            return true;
        const QPointF at = menuEvent->reason() == QContextMenuEvent::Mouse && m_pressedAt
                               ? *m_pressedAt
                               : QPointF(m_main.obiekty_i->mapTo(&m_main, menuEvent->pos()));
        m_pressedAt.reset();
        contextMenu(menuEvent->globalPos(), m_main.heldPictureCell(at));
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

bool PictureEditor::mousePress(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || m_drag)
        return false;
    const session::Cell cell = cellAt(event);
    const std::optional<std::size_t> index = objects::objectAt(m_session.model().table, cell.x, cell.y);
    if (!index)
        return false;
    m_drag = Drag{.index = *index,
                  .original = m_session.model().table.obiekty[*index],
                  .pressedAt = event.position().toPoint(),
                  .target = cell};
    return false; // the press may still begin a double click
}

bool PictureEditor::mouseMove(const QMouseEvent& event)
{
    const session::Cell cell = cellAt(event);
    if (!m_drag) {
        const bool over = objects::objectAt(m_session.model().table, cell.x, cell.y).has_value();
        // Set only on a change: each setting reaches the window system.
        if (over != m_main.obiekty_i->testAttribute(Qt::WA_SetCursor)) {
            if (over)
                m_main.obiekty_i->setCursor(Qt::OpenHandCursor);
            else
                m_main.obiekty_i->unsetCursor();
        }
        return false; // the readout goes on
    }
    if (!m_drag->started) {
        if ((event.position().toPoint() - m_drag->pressedAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_drag->started = true;
        m_session.dragBegins();
        m_main.obiekty_i->setCursor(Qt::ClosedHandCursor);
        qApp->installEventFilter(this);
    }
    m_drag->target = cell;
    // Moves that arrive while a frame is being made only move the target; one frame
    // then takes the latest.
    if (!m_drag->frameScheduled) {
        m_drag->frameScheduled = true;
        QTimer::singleShot(0, this, &PictureEditor::frame);
    }
    return true;
}

bool PictureEditor::mouseRelease(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !m_drag)
        return false;
    if (!m_drag->started) {
        m_drag.reset();
        return false;
    }
    m_drag->target = cellAt(event);
    endDrag(true);
    return true;
}

void PictureEditor::frame()
{
    if (!dragging())
        return;
    m_drag->frameScheduled = false;
    objects::Tobiekt moved = m_session.model().table.obiekty[m_drag->index];
    if (moved.x == m_drag->target.x && moved.y == m_drag->target.y)
        return;
    moved.x = m_drag->target.x;
    moved.y = m_drag->target.y;
    objects::replaceObject(m_session.model().table, m_drag->index, moved);
    refresh(true);
    m_main.obrazMouseMove(m_drag->target.x, m_drag->target.y);
}

void PictureEditor::endDrag(bool keep)
{
    const Drag drag = *m_drag;
    m_drag.reset();
    qApp->removeEventFilter(this);
    m_main.obiekty_i->setCursor(Qt::OpenHandCursor);
    objects::Tobiekt moved = drag.original;
    moved.x = drag.target.x;
    moved.y = drag.target.y;
    if (!keep || (moved.x == drag.original.x && moved.y == drag.original.y)) {
        objects::replaceObject(m_session.model().table, drag.index, drag.original);
        refresh(false);
        return;
    }
    const std::size_t index = drag.index;
    const objects::Tobiekt original = drag.original;
    m_document.history().push(new TableCommand(
        *this, tr("Przesuń obiekt"),
        [index, moved](objects::ObjectTable& t) { objects::replaceObject(t, index, moved); },
        [index, original](objects::ObjectTable& t) { objects::replaceObject(t, index, original); }));
    m_main.obrazMouseMove(drag.target.x, drag.target.y);
}

void PictureEditor::contextMenu(QPoint global, session::Cell cell)
{
    QMenu menu(m_main.obiekty_i);
    const std::optional<std::size_t> index = objects::objectAt(m_session.model().table, cell.x, cell.y);
    QAction* add = menu.addAction(tr("Dodaj obiekt..."));
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    if (index) {
        edit = menu.addAction(tr("Edytuj obiekt..."));
        remove = menu.addAction(tr("Usuń obiekt"));
    }
    addMnemonics(&menu);
    QAction* chosen = menu.exec(global);
    if (chosen == nullptr)
        return;
    if (chosen == add)
        addAt(cell);
    else if (chosen == edit)
        editAt(*index);
    else if (chosen == remove)
        removeAt(*index);
}

void PictureEditor::addAt(session::Cell cell)
{
    if (m_session.model().table.inUse().size() == static_cast<std::size_t>(objects::kMaxObjects)) {
        showErrorBox(&m_errorParent, std::string(objects::kTooManyObjects));
        return;
    }
    objects::Tobiekt proposal;
    proposal.nazwa.assign(tr("obiekt %1").arg(m_session.model().table.inUse().size() + 1).toStdString());
    proposal.x = cell.x;
    proposal.y = cell.y;
    proposal.c = 10;
    ObjectDialog dialog(proposal, &m_main);
    if (dialog.exec() != QDialog::Accepted || !dialog.result())
        return;
    const objects::Tobiekt added = *dialog.result();
    m_document.history().push(new TableCommand(
        *this, tr("Dodaj obiekt"), [added](objects::ObjectTable& t) { (void)objects::addObject(t, added); },
        [](objects::ObjectTable& t) { objects::removeObject(t, t.inUse().size() - 1); }));
}

void PictureEditor::editAt(std::size_t index)
{
    const objects::Tobiekt before = m_session.model().table.obiekty[index];
    ObjectDialog dialog(before, &m_main);
    if (dialog.exec() != QDialog::Accepted || !dialog.result())
        return;
    const objects::Tobiekt after = *dialog.result();
    if (after == before)
        return;
    m_document.history().push(new TableCommand(
        *this, tr("Edytuj obiekt"),
        [index, after](objects::ObjectTable& t) { objects::replaceObject(t, index, after); },
        [index, before](objects::ObjectTable& t) { objects::replaceObject(t, index, before); }));
}

void PictureEditor::removeAt(std::size_t index)
{
    const objects::Tobiekt removed = m_session.model().table.obiekty[index];
    m_document.history().push(new TableCommand(
        *this, tr("Usuń obiekt"), [index](objects::ObjectTable& t) { objects::removeObject(t, index); },
        [index, removed](objects::ObjectTable& t) { objects::insertObject(t, index, removed); }));
}

void PictureEditor::refresh(bool dragging)
{
    (void)m_session.liveUpdate(dragging);
    emit refreshed();
}

void PictureEditor::previewMove(std::size_t index, const objects::Tobiekt& moved)
{
    objects::replaceObject(m_session.model().table, index, moved);
    refresh(true);
}

// A move by keys as an undoable step; a move that continues it (a held key's
// repeats) merges into it.
class MoveCommand final : public QUndoCommand {
public:
    MoveCommand(PictureEditor& editor, std::size_t index, const objects::Tobiekt& original,
                const objects::Tobiekt& moved, bool continues)
        : QUndoCommand(PictureEditor::tr("Przesuń obiekt")), m_editor(editor), m_index(index), m_original(original),
          m_moved(moved), m_continues(continues)
    {
    }

    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const MoveCommand*>(other);
        if (!next->m_continues || next->m_index != m_index)
            return false;
        m_moved = next->m_moved;
        return true;
    }
    void redo() override { apply(m_moved); }
    void undo() override { apply(m_original); }

private:
    void apply(const objects::Tobiekt& object)
    {
        objects::replaceObject(m_editor.m_session.model().table, m_index, object);
        m_editor.refresh(false);
    }

    PictureEditor& m_editor;
    std::size_t m_index;
    objects::Tobiekt m_original;
    objects::Tobiekt m_moved;
    bool m_continues;
};

void PictureEditor::commitMove(std::size_t index, const objects::Tobiekt& original, bool continues)
{
    const objects::Tobiekt moved = m_session.model().table.obiekty[index];
    if (moved.x == original.x && moved.y == original.y) {
        refresh(false);
        return;
    }
    m_document.history().push(new MoveCommand(*this, index, original, moved, continues));
}

} // namespace zorvane::ui
