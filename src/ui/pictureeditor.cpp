#include "ui/pictureeditor.h"

#include "objects/editing.h"
#include "objects/loader.h"
#include "ui/arrangementdialog.h"
#include "session/snapgrid.h"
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

namespace zorvane::ui {

namespace {
// A press on an object becomes a drag once the pointer has moved this many pixels
// (across plus down), so that an object can be placed a cell or two away; the
// platform's drag distance (10 pixels) moved nothing below it.
constexpr int kDragStartDistance = 3;
} // namespace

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

// From the start of a drag to its end this filter sits on the application as well as on the
// picture. An event for the picture then comes here first as the application's and, unless true is
// returned, a second time as the picture's.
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
        // A held left button blocks the menu even before the drag has started: adding or removing
        // objects from the menu could make the index kept in m_drag stand for another object.
        if (m_drag)
            return true;
        const QPointF at = menuEvent->reason() == QContextMenuEvent::Mouse && m_pressedAt
                               ? *m_pressedAt
                               : QPointF(m_main.obiekty_i->mapTo(&m_main, menuEvent->pos()));
        // A press position serves one menu at most; a later menu without a press of its own falls
        // back to the event's position.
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
    m_drag = Drag{.index = *index, .pressedAt = event.position().toPoint(), .target = cell};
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
        if ((event.position().toPoint() - m_drag->pressedAt).manhattanLength() < kDragStartDistance)
            return true;
        m_drag->started = true;
        m_session.dragBegins();
        m_session.beginMove(m_drag->index);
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
    // The drag never started, so the table is untouched and the release goes on to the picture as
    // part of a plain click.
    if (!m_drag->started) {
        m_drag.reset();
        return false;
    }
    // The release may be further on than the last frame, so the final cell is taken from it.
    m_drag->target = cellAt(event);
    endDrag(true);
    return true;
}

void PictureEditor::frame()
{
    if (!dragging())
        return;
    m_drag->frameScheduled = false;
    // An undo in the middle of the drag has made it a step and undone it.
    if (!m_session.history().moving()) {
        endDrag(true);
        return;
    }
    if (m_session.moveTo(m_drag->target))
        m_main.obrazMouseMove(m_drag->target.x, m_drag->target.y);
}

void PictureEditor::endDrag(bool keep)
{
    const Drag drag = *m_drag;
    m_drag.reset();
    qApp->removeEventFilter(this);
    m_main.obiekty_i->setCursor(Qt::OpenHandCursor);
    if (!keep)
        m_session.cancelMove();
    else if (m_session.finishMove(drag.target))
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
    // After the single object's items, whose letters stay as they were.
    menu.addSeparator();
    QAction* addRow = menu.addAction(tr("Dodaj rząd obiektów..."));
    QAction* addRing = menu.addAction(tr("Dodaj pierścień obiektów..."));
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
    else if (chosen == addRow || chosen == addRing)
        addSeveralAt(cell, chosen == addRing);
}

void PictureEditor::addSeveralAt(session::Cell cell, bool ring)
{
    if (m_session.model().table.inUse().size() >= static_cast<std::size_t>(objects::kMaxObjects)) {
        showErrorBox(&m_errorParent, std::string(objects::kTooManyObjects));
        return;
    }
    cell = session::snapped(cell, m_session.values().siatka);
    ArrangementDialog dialog(ring ? session::Arrangement::Shape::Ring : session::Arrangement::Shape::Row, cell,
                             m_session.model().table, &m_main);
    if (dialog.exec() != QDialog::Accepted || dialog.result().empty())
        return;
    edit(session::addSeveralEdit(m_session.model().table, dialog.result()));
}

void PictureEditor::addAt(session::Cell cell)
{
    cell = session::snapped(cell, m_session.values().siatka);
    objects::NewObject proposal;
    if (platform::Status s = objects::proposeObject(m_session.model().table, cell.x, cell.y, proposal); !s.ok()) {
        showErrorBox(&m_errorParent, s.message());
        return;
    }
    proposal.object.nazwa.assign(tr("obiekt %1").arg(proposal.number).toStdString());
    ObjectDialog dialog(proposal.object, &m_main);
    if (dialog.exec() != QDialog::Accepted || !dialog.result())
        return;
    edit(session::addEdit(m_session.model().table, *dialog.result()));
}

void PictureEditor::editAt(std::size_t index)
{
    ObjectDialog dialog(m_session.model().table.obiekty[index], &m_main);
    if (dialog.exec() != QDialog::Accepted || !dialog.result())
        return;
    edit(session::changeEdit(m_session.model().table, index, *dialog.result()));
}

void PictureEditor::removeAt(std::size_t index)
{
    edit(session::deleteEdit(m_session.model().table, index));
}

void PictureEditor::edit(const session::Edit& edit)
{
    if (platform::Status s = m_session.edit(edit); !s.ok())
        showErrorBox(&m_errorParent, s.message());
}

} // namespace zorvane::ui
