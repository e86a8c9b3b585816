#pragma once

#include <QObject>

#include <cstdint>
#include <initializer_list>

class QLineEdit;
class QUndoStack;
class QWidget;

namespace zorvane::ui {

// Decides who takes the undo and redo keys while a text field has the focus: the
// field, when the user has typed in it since the objects were last edited (or
// undone) and it has something to undo; otherwise the objects' history. A text the
// program put into a field (a chosen file name) is no step of the field's own undo,
// and a field that merely holds the focus does not keep Ctrl+Z from the objects.
class UndoKeys : public QObject {
    Q_OBJECT
public:
    UndoKeys(QUndoStack& history, std::initializer_list<QWidget*> windows);
    ~UndoKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QLineEdit* field);

    QUndoStack& m_history;
    std::uint64_t m_edits = 1; // counts the objects' edits, undos and redos
};

} // namespace zorvane::ui
