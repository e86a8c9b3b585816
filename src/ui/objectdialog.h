#pragma once

#include "objects/objecttable.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <optional>

namespace zorvane::ui {

// A problem objectFromDialog or nameProblem gives, in the user's language.
QString shownNameProblem(const QString& why);

// The dialogs' frame: `form`, under it the line, hidden until then, that says why a
// value is refused (returned), and OK and Cancel, which accept and reject `dialog`.
QLabel* layOutWithProblemLine(QDialog* dialog, QFormLayout* form);

// "Obiekt": the name, X, Y and C of one object, for adding and editing on the
// picture. It accepts only what the objects file can hold and says why otherwise,
// staying open; a name left as shown keeps the object's stored bytes, also when they
// are not UTF-8 (objects::objectFromDialog, the page's dialog's rule too).
class ObjectDialog : public QDialog {
    Q_OBJECT
public:
    ObjectDialog(const objects::Tobiekt& object, QWidget* parent);

    // The object as accepted; set once the dialog has been accepted.
    const std::optional<objects::Tobiekt>& result() const { return m_result; }

    QLineEdit* nazwa = nullptr;
    QLineEdit* x = nullptr;
    QLineEdit* y = nullptr;
    QLineEdit* c = nullptr;
    QLabel* problem = nullptr;

    void accept() override;

private:
    objects::Tobiekt m_original;
    std::optional<objects::Tobiekt> m_result;
};

} // namespace zorvane::ui
