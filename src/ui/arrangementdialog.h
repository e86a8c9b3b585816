#pragma once

#include "objects/objecttable.h"
#include "session/arrangement.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <vector>

namespace zorvane::ui {

// "Rząd obiektów" and "Pierścień obiektów": the end points (or the centre and the
// radius), the count, the strength of each and the names' prefix of several objects
// added as one step (session/arrangement.h). It accepts only objects the table can
// take and says why otherwise, staying open.
class ArrangementDialog : public QDialog {
    Q_OBJECT
public:
    // Prefilled from `cell`: a row from it to the right, a ring around it.
    ArrangementDialog(session::Arrangement::Shape shape, session::Cell cell, const objects::ObjectTable& table,
                      QWidget* parent);

    // The objects to add; set once the dialog has been accepted.
    const std::vector<objects::Tobiekt>& result() const { return m_result; }

    QSpinBox* x1 = nullptr;
    QSpinBox* y1 = nullptr;
    QSpinBox* x2 = nullptr;     // a row's end
    QSpinBox* y2 = nullptr;
    QSpinBox* radius = nullptr; // a ring's
    QSpinBox* count = nullptr;
    QSpinBox* c = nullptr;
    QLineEdit* prefix = nullptr;
    QLabel* problem = nullptr;

    void accept() override;

private:
    session::Arrangement::Shape m_shape;
    const objects::ObjectTable& m_table;
    std::vector<objects::Tobiekt> m_result;
};

} // namespace zorvane::ui
