#include "ui/objectdialog.h"

#include "objects/editing.h"
#include "platform/textcodec.h"
#include "ui/appinfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zorvane::ui {

// The objects library words a name's problems in Polish, the windows' own language;
// shown, they go through the catalogue. The numbers' problems are the file-reading
// messages, English in every language, and stay as they are.
QString shownNameProblem(const QString& why)
{
    static const QRegularExpression tooLong(QStringLiteral("^Nazwa może mieć najwyżej 255 bajtów \\(ta ma (\\d+)\\)\\.$"));
    if (const QRegularExpressionMatch m = tooLong.match(why); m.hasMatch())
        return ObjectDialog::tr("Nazwa może mieć najwyżej 255 bajtów (ta ma %1).").arg(m.captured(1));
    static const char* const kFixed[] = {
        QT_TRANSLATE_NOOP("zorvane::ui::ObjectDialog", "Nazwa nie może zawierać końca wiersza, znaku NUL ani bajtu 26."),
        QT_TRANSLATE_NOOP("zorvane::ui::ObjectDialog",
                          "Nazwa nie może brzmieć \"//End\": ten wiersz kończy plik obiektów."),
    };
    for (const char* text : kFixed) {
        if (why == QString::fromUtf8(text))
            return ObjectDialog::tr(text);
    }
    return why;
}

QLabel* layOutWithProblemLine(QDialog* dialog, QFormLayout* form)
{
    auto* problem = new QLabel(dialog);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    problem->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    return problem;
}

ObjectDialog::ObjectDialog(const objects::Tobiekt& object, QWidget* parent)
    : QDialog(parent), m_original(object)
{
    setObjectName(QStringLiteral("Obiekt"));
    setWindowTitle(tr("Obiekt"));
    // A small fixed form: a close button, nothing to minimise or maximise.
    setWindowFlags(kCloseOnlyDialog);
    nazwa = new QLineEdit(QString::fromStdString(platform::displayText(object.nazwa.view())), this);
    nazwa->setObjectName(QStringLiteral("nazwa"));
    x = new QLineEdit(QString::number(object.x), this);
    x->setObjectName(QStringLiteral("x"));
    y = new QLineEdit(QString::number(object.y), this);
    y->setObjectName(QStringLiteral("y"));
    c = new QLineEdit(QString::number(objects::savedStrength(object.c)), this);
    c->setObjectName(QStringLiteral("c"));

    auto* form = new QFormLayout;
    form->addRow(tr("Nazwa"), nazwa);
    form->addRow(QStringLiteral("X"), x);
    form->addRow(QStringLiteral("Y"), y);
    form->addRow(QStringLiteral("C"), c);
    problem = layOutWithProblemLine(this, form);
    nazwa->selectAll();
}

void ObjectDialog::accept()
{
    objects::Tobiekt object;
    const platform::Status s = objects::objectFromDialog(&m_original, nazwa->text().toStdString(),
                                                         x->text().toStdString(), y->text().toStdString(),
                                                         c->text().toStdString(), object);
    if (!s.ok()) {
        problem->setText(shownNameProblem(QString::fromStdString(s.message())));
        problem->show();
        return;
    }
    m_result = object;
    QDialog::accept();
}

} // namespace zorvane::ui
