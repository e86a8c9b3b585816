#include "ui/undokeys.h"

#include "session/history.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace zorvane::ui {

namespace {
// The objects' edit count at the user's last typing in a field.
const char* const kTypedAt = "zorvane_typedAt";

// The key may be addressed to a spin box itself, whose text and undo steps belong to the line edit
// inside it.
QLineEdit* fieldOf(QObject* object)
{
    if (auto* field = qobject_cast<QLineEdit*>(object))
        return field;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(object))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}
} // namespace

UndoKeys::UndoKeys(const session::History& history, std::initializer_list<QWidget*> windows) : m_history(history)
{
    for (QWidget* window : windows) {
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            watch(field);
    }
    qApp->installEventFilter(this);
}

UndoKeys::~UndoKeys()
{
    qApp->removeEventFilter(this);
}

void UndoKeys::watch(QLineEdit* field)
{
    connect(field, &QLineEdit::textEdited, this, [this, field] { field->setProperty(kTypedAt, QVariant::fromValue(m_history.revision())); });
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo) ||
                      key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    if (!undo && !redo)
        return false;
    QLineEdit* field = fieldOf(watched);
    if (field == nullptr || !(undo ? m_history.canUndo() : m_history.canRedo()))
        return false;
    const QVariant typedAt = field->property(kTypedAt);
    const bool typedSinceLastEdit = typedAt.isValid() && typedAt.value<std::uint64_t>() == m_history.revision();
    if (typedSinceLastEdit && (undo ? field->isUndoAvailable() : field->isRedoAvailable()))
        return false; // the field's own undo
    // Not accepted, the override lets the shortcut run: the objects' history.
    event->ignore();
    return true;
}

} // namespace zorvane::ui
