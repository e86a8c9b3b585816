#include "ui/uicontrols.h"

#include "platform/textcodec.h"
#include "ui/widgets.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>

namespace zorvane::ui {

using platform::Control;

namespace {

// The core writes the captions it changes in Polish, the windows' own language;
// shown, they go through the windows' catalogue like every other text. Without a
// catalogue each is returned unchanged.
QString shownCaption(Control control, const QString& caption)
{
    const auto withPrefix = [&caption](const QString& polish, const QString& shown) {
        return caption.startsWith(polish) ? shown + caption.mid(polish.size()) : caption;
    };
    switch (control) {
    case Control::Licz: return withPrefix(QStringLiteral("Licz"), QCoreApplication::translate("zorvane::ui::Tconf", "Licz"));
    case Control::Rysuj: return withPrefix(QStringLiteral("Rysuj"), QCoreApplication::translate("zorvane::ui::Tconf", "Rysuj"));
    case Control::size_m: {
        static const QRegularExpression sizes(QStringLiteral("^Main: (\\d+)  Obiekty: (\\d+)  Suma: (\\d+)$"));
        const QRegularExpressionMatch m = sizes.match(caption);
        if (!m.hasMatch())
            return caption;
        return QCoreApplication::translate("zorvane::ui::Tmain_w", "Main: %1  Obiekty: %2  Suma: %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    default: return caption;
    }
}

// The memo's listing: "Nazwa: <name> X: ..." with the label in the user's language.
QString shownListingLine(const QString& line)
{
    const QString label = QStringLiteral("Nazwa: ");
    return line.startsWith(label) ? QCoreApplication::translate("zorvane::ui::Tconf", "Nazwa: ") + line.mid(label.size()) : line;
}

} // namespace

QWidget* UiControls::widget(Control control) const
{
    for (const ControlWindow* window : m_windows) {
        if (QWidget* w = window->controlWidget(control))
            return w;
    }
    return nullptr;
}

void UiControls::setCaption(Control control, std::string_view text)
{
    const QString caption = shownCaption(control, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (auto* b = qobject_cast<QAbstractButton*>(widget(control))) {
        b->setText(caption);
        return;
    }
    for (ControlWindow* window : m_windows) {
        if (window->showCaption(control, caption))
            return;
    }
}

void UiControls::setVisible(Control control, bool visible)
{
    switch (control) {
    case Control::obraz: m_session.showLayer(session::Layer::Field, visible); return;
    case Control::nitki: m_session.showLayer(session::Layer::Threads, visible); return;
    case Control::obiekty_i: m_session.showLayer(session::Layer::Markers, visible); return;
    default: break;
    }
    if (QWidget* w = widget(control))
        w->setVisible(visible);
}

void UiControls::setPosition(Control control, std::int32_t position)
{
    auto* bar = control == Control::p1 || control == Control::p2 ? qobject_cast<QProgressBar*>(widget(control)) : nullptr;
    if (bar == nullptr || bar->value() == position)
        return;
    bar->setValue(position);
    if (bar->isVisible())
        bar->repaint();
}

void UiControls::setMaximum(Control control, std::int32_t maximum)
{
    // Goes through Slider's own method rather than QSlider's setMaximum, so that its range rules
    // apply.
    if (auto* slider = qobject_cast<Slider*>(widget(control)))
        slider->setRangeMaximum(maximum);
}

void UiControls::setFocus(Control control)
{
    QWidget* w = widget(control);
    if (w == nullptr)
        return;
    // The focus is set first: in an inactive window Qt remembers the widget and gives it the focus
    // on activation.
    w->setFocus(Qt::OtherFocusReason);
    // As on the system the program was made for, focusing a control of a window
    // that is not active activates it.
    if (w->window()->isVisible() && !w->window()->isActiveWindow())
        w->window()->activateWindow();
}

void UiControls::click(Control control)
{
    if (auto* b = qobject_cast<QAbstractButton*>(widget(control)))
        b->click();
}

void UiControls::setLines(Control control, std::span<const std::string> lines)
{
    if (control != Control::Memo)
        return;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown << shownListingLine(QString::fromStdString(platform::displayText(line)));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget(Control::Memo)))
        memo->setPlainText(shown.join(QLatin1Char('\n')));
}

} // namespace zorvane::ui
