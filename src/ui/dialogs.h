#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

// The small dialogs the windows share: the error box and the save dialog's question.
namespace zorvane::ui {

// The error box: the application's title as caption, an error icon, the text and
// one OK button. Its title bar offers only closing, and the box is wide enough for
// the title; a text wider than kTextWidth pixels wraps at blanks, and inside a word
// that is wider still (a 255-digit number line), so nothing is cut off.
class ErrorBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTextWidth = 360;

    ErrorBox(QWidget* parent, const QString& text);

    // The text as shown, with the line breaks of the wrapping.
    QString shownText() const;

private:
    QLabel* m_text;
};

// The lines of text wrapped to width pixels in font: at blanks, and inside a word
// wider than the width. A line broken at a blank ends with it.
QStringList wrapText(const QString& text, const QFont& font, int width);

// Shows the error box with the message's final "." rule; the message's bytes are
// shown as platform::displayText reads them. While a hook is set (tests), it gets
// the box's text instead and nothing is shown.
using ErrorBoxHook = std::function<void(const QString& text)>;
void setErrorBoxHook(ErrorBoxHook hook);
void showErrorBox(QWidget* parent, const std::string& message);

// Asks for a file name with the save dialog, offering `proposal`; empty when
// cancelled.
QString askSaveName(QFileDialog& dialog, const QString& proposal);

} // namespace zorvane::ui
