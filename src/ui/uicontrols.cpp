/*
 * Carries out the core's commands on the widgets of the two windows. Most commands look their
 * target up through widget() and cast it to the kind they need, so a command sent to a control of
 * another kind does nothing. Captions and memo lines pass through the translation helpers first;
 * these recognise fixed Polish wording and leave other text as it is.
 */
#include "ui/uicontrols.h"

#include "platform/textcodec.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QAbstractButton>
#include <QRegularExpression>

namespace zorvane::ui {

using platform::Control;

namespace {

// The core writes the captions it changes in Polish, the windows' own language;
// shown, they go through the windows' catalogue like every other text. Without a
// catalogue each is returned unchanged.
QString shownCaption(Control control, const QString& caption)
{
    // Only the leading word is translated and the rest is kept, so "Licz 5" becomes the translated
    // word followed by " 5". The prefix must match the core's spelling, case included.
    const auto withPrefix = [&caption](const QString& polish, const QString& shown) {
        return caption.startsWith(polish) ? shown + caption.mid(polish.size()) : caption;
    };
    switch (control) {
    case Control::Licz: return withPrefix(QStringLiteral("Licz"), Tconf::tr("Licz"));
    case Control::Rysuj: return withPrefix(QStringLiteral("Rysuj"), Tconf::tr("Rysuj"));
    case Control::size_m: {
        // Anchored at both ends and sensitive to the two spaces between the parts: a caption that
        // deviates is shown untranslated.
        static const QRegularExpression sizes(QStringLiteral("^Main: (\\d+)  Obiekty: (\\d+)  Suma: (\\d+)$"));
        const QRegularExpressionMatch m = sizes.match(caption);
        if (!m.hasMatch())
            return caption;
        // The three-argument arg() fills the places in one pass, and a translation may reorder
        // them.
        return Tmain_w::tr("Main: %1  Obiekty: %2  Suma: %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    default: return caption;
    }
}

// The memo's listing: "Nazwa: <name> X: ..." with the label in the user's language.
QString shownListingLine(const QString& line)
{
    const QString label = QStringLiteral("Nazwa: ");
    return line.startsWith(label) ? Tconf::tr("Nazwa: ") + line.mid(label.size()) : line;
}

} // namespace

QWidget* UiControls::widget(Control control) const
{
    switch (control) {
    case Control::laduj: return m_conf.laduj;
    case Control::Licz: return m_conf.Licz;
    case Control::Rysuj: return m_conf.Rysuj;
    case Control::rys_nit: return m_conf.rys_nit;
    case Control::pok_ob: return m_conf.pok_ob;
    case Control::Memo: return m_conf.Memo;
    case Control::mnoz: return m_conf.mnoz;
    case Control::poziom_step: return m_conf.poziom_step;
    case Control::p1: return m_main.p1;
    case Control::p2: return m_main.p2;
    // The caption's label is reached only by setCaption; for the other commands this control
    // counts as absent.
    case Control::size_m: return nullptr;
    case Control::obraz: return m_main.obraz;
    case Control::nitki: return m_main.nitki;
    case Control::obiekty_i: return m_main.obiekty_i;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so
    // compilers can warn when a new control is left out.
    return nullptr;
}

void UiControls::setCaption(Control control, std::string_view text)
{
    // The length is passed explicitly because a string_view need not end in a zero byte.
    const QString caption = shownCaption(control, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (control == Control::size_m)
        m_main.size_m->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(widget(control)))
        b->setText(caption);
}

void UiControls::setVisible(Control control, bool visible)
{
    if (QWidget* w = widget(control))
        w->setVisible(visible);
}

void UiControls::setPosition(Control control, std::int32_t position)
{
    QProgressBar* bar = control == Control::p1 ? m_main.p1 : control == Control::p2 ? m_main.p2 : nullptr;
    // An unchanged position skips the repaint, which keeps frequent progress reports cheap.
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
    // The text is built whole and replaces the memo's content, so an empty span clears it.
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown << shownListingLine(QString::fromStdString(platform::displayText(line)));
    m_conf.Memo->setPlainText(shown.join(QLatin1Char('\n')));
}

} // namespace zorvane::ui
