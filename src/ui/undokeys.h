#pragma once

#include <QObject>

#include <cstdint>
#include <initializer_list>

class QLineEdit;
class QWidget;

namespace zorvane::session {
class History;
}

namespace zorvane::ui {

// Decides who takes the undo and redo keys while a text field has the focus: the
// field, when the user has typed in it since the objects were last edited (or
// undone) and it has something to undo; otherwise the objects' history. A text the
// program put into a field (a chosen file name) is no step of the field's own undo,
// and a field that merely holds the focus does not keep Ctrl+Z from the objects.
class UndoKeys : public QObject {
    Q_OBJECT
public:
    UndoKeys(const session::History& history, std::initializer_list<QWidget*> windows);
    ~UndoKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QLineEdit* field);

    const session::History& m_history;
};

} // namespace zorvane::ui
