/*
 * Shows the windows' error box and asks for the name of a file to save. A message passes from
 * showErrorBox() through platform::errorBoxText() and displayText() into one string, which goes
 * either to the hook or to an ErrorBox that breaks it up with wrapText(). The hook is one variable
 * for the whole process, and both dialogs hold their caller until they are closed.
 */
#include "ui/dialogs.h"

#include "platform/ioerror.h"
#include "platform/textcodec.h"
#include "ui/appinfo.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QStyle>
#include <QTextLayout>

namespace zorvane::ui {

namespace {
ErrorBoxHook& errorBoxHook()
{
    static ErrorBoxHook hook;
    return hook;
}
} // namespace

void setErrorBoxHook(ErrorBoxHook hook)
{
    // An empty function brings the box back, since showErrorBox() tests the hook before calling
    // it.
    errorBoxHook() = std::move(hook);
}

QStringList wrapText(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    // QTextLayout does not break at '\n' itself, so each paragraph gets its own layout; an empty
    // one still yields one empty line.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the length is read: setting it decides how much text
            // the line takes.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

ErrorBox::ErrorBox(QWidget* parent, const QString& text) : QDialog(parent)
{
    setWindowTitle(kApplicationTitle);
    setWindowFlags(kCloseOnlyDialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize, iconSize));
    QStringList lines = wrapText(text, font(), kTextWidth);
    for (QString& line : lines) {
        // A line broken at a blank still ends with it; joined by '\n' it would leave unseen blanks
        // in the label and in shownText().
        while (!line.isEmpty() && line.back() == QLatin1Char(' '))
            line.chop(1);
    }
    m_text = new QLabel(lines.join(QLatin1Char('\n')), this);
    // Otherwise QLabel guesses the format, and a message that looks like markup would be rendered
    // instead of shown literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Room for the title next to an icon and the title bar's buttons, whatever the
    // window manager draws.
    QFont bold = font();
    bold.setBold(true);
    // The icon in column 0 already supplies iconSize of the width: a 60 pixel title and a 32 pixel
    // icon give column 1 at least 60 + 150 - 32 = 178 pixels.
    layout->setColumnMinimumWidth(1, QFontMetrics(bold).horizontalAdvance(kApplicationTitle) + 150 - iconSize);
}

QString ErrorBox::shownText() const
{
    return m_text->text();
}

void showErrorBox(QWidget* parent, const std::string& message)
{
    const QString text = QString::fromStdString(platform::displayText(platform::errorBoxText(message)));
    if (errorBoxHook()) {
        errorBoxHook()(text);
        return;
    }
    ErrorBox box(parent, text);
    box.exec();
}

QString askSaveName(QFileDialog& dialog, const QString& proposal)
{
    dialog.selectFile(proposal);
    const int result = dialog.exec();
    // Enter in the name field accepts while its completion list may still show;
    // left open, the list would stay over the windows and take the pointer and keys.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        completer->popup()->hide();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace zorvane::ui
