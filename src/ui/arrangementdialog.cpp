#include "ui/arrangementdialog.h"

#include "field/fieldstate.h"
#include "ui/appinfo.h"
#include "ui/objectdialog.h"

#include <QFormLayout>

#include <algorithm>
#include <limits>

namespace zorvane::ui {

namespace {

constexpr int kLastCell = field::kPictureSize - 1;

// The count may be typed past the table's room, so that the refusal can say how
// many fit.
constexpr int kCountTyped = 100000;

QSpinBox* spinBox(QWidget* parent, const char* name, const QString& label, int low, int high, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setValue(value);
    box->setAccessibleName(label);
    return box;
}

} // namespace

ArrangementDialog::ArrangementDialog(session::Arrangement::Shape shape, session::Cell cell,
                                     const objects::ObjectTable& table, QWidget* parent)
    : QDialog(parent), m_shape(shape), m_table(table)
{
    const bool row = shape == session::Arrangement::Shape::Row;
    setObjectName(row ? QStringLiteral("RzadObiektow") : QStringLiteral("PierscienObiektow"));
    setWindowTitle(row ? tr("Rząd obiektów") : tr("Pierścień obiektów"));
    setWindowFlags(kCloseOnlyDialog);
    auto* form = new QFormLayout;
    auto add = [this, form](const char* name, const QString& label, int low, int high, int value) {
        QSpinBox* box = spinBox(this, name, label, low, high, value);
        form->addRow(label, box);
        return box;
    };
    const int x = std::clamp(cell.x, 0, kLastCell);
    const int y = std::clamp(cell.y, 0, kLastCell);
    if (row) {
        x1 = add("x1", tr("X początku"), 0, kLastCell, x);
        y1 = add("y1", tr("Y początku"), 0, kLastCell, y);
        // Ten objects 10 cells apart, or as far as the picture goes.
        x2 = add("x2", tr("X końca"), 0, kLastCell, x + 90 <= kLastCell ? x + 90 : std::max(0, x - 90));
        y2 = add("y2", tr("Y końca"), 0, kLastCell, y);
    } else {
        x1 = add("x1", tr("X środka"), 0, kLastCell, x);
        y1 = add("y1", tr("Y środka"), 0, kLastCell, y);
        const int room = std::min({x, y, kLastCell - x, kLastCell - y});
        radius = add("promien", tr("Promień"), 1, kLastCell, std::clamp(room, 1, 50));
    }
    count = add("liczba", tr("Liczba obiektów"), 1, kCountTyped, row ? 10 : 12);
    c = add("c", tr("C każdego"), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 10);
    prefix = new QLineEdit(row ? tr("rząd") : tr("pierścień"), this);
    prefix->setObjectName(QStringLiteral("przedrostek"));
    prefix->setAccessibleName(tr("Początek nazw"));
    form->addRow(tr("Początek nazw"), prefix);
    problem = layOutWithProblemLine(this, form);
    x1->setFocus();
    x1->selectAll();
}

void ArrangementDialog::accept()
{
    session::Arrangement a;
    a.shape = m_shape;
    a.from = {x1->value(), y1->value()};
    if (x2 != nullptr)
        a.to = {x2->value(), y2->value()};
    if (radius != nullptr)
        a.radius = radius->value();
    a.count = count->value();
    a.c = c->value();
    a.prefix = prefix->text().toStdString();
    std::vector<objects::Tobiekt> added;
    const session::ArrangementProblem p = session::arrangementObjects(m_table, a, added);
    QString why;
    switch (p.kind) {
    case session::ArrangementProblem::Kind::None:
        m_result = std::move(added);
        QDialog::accept();
        return;
    case session::ArrangementProblem::Kind::NoObjects: why = tr("Liczba obiektów musi wynosić co najmniej 1."); break;
    case session::ArrangementProblem::Kind::TooMany:
        why = tr("Obiektów może być najwyżej %1: zmieści się jeszcze %2.")
                  .arg(objects::kMaxObjects)
                  .arg(p.fits);
        break;
    case session::ArrangementProblem::Kind::OutsidePicture:
        why = tr("Każdy obiekt musi leżeć na obrazie (X i Y od 0 do %1).").arg(kLastCell);
        break;
    case session::ArrangementProblem::Kind::Name: why = shownNameProblem(QString::fromStdString(p.why)); break;
    }
    problem->setText(why);
    problem->show();
    problem->setAccessibleName(why);
}

} // namespace zorvane::ui
