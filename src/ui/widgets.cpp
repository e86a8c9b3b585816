#include "ui/widgets.h"

#include "platform/integer.h"
#include "platform/ioerror.h"
#include "platform/sliderrange.h"
#include "platform/textcodec.h"
#include "ui/appinfo.h"

#include <QScreen>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QTextLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zorvane::ui {

std::optional<ScreenRoom> screenRoom(const QWidget& window)
{
    const QScreen* on = window.screen();
    if (on == nullptr)
        return std::nullopt;
    const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.geometry().size() : QSize(0, 0);
    return ScreenRoom{on->availableGeometry(), frame};
}

EnterButton::EnterButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // In a dialog Qt would otherwise make the button an auto-default one, which Enter can press
    // from elsewhere in the dialog.
    setAutoDefault(false);
}

void EnterButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void EnterButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!hasFocus()) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // Styles that reserve the focus look for keyboard navigation draw it only when this flag is
    // set.
    option.state |= QStyle::State_KeyboardFocusChange;
    painter.drawControl(QStyle::CE_PushButton, option);
    // The style's focus frame inside the button as well: a highlighted outline
    // alone is easy to miss.
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

Slider::Slider(Qt::Orientation orientation, int minimum, int maximum, int position, int tickInterval,
               QWidget* parent)
    : QSlider(orientation, parent), m_tickInterval(tickInterval)
{
    setRange(minimum, maximum);
    setValue(position);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow); // below a horizontal slider, right of a vertical one
    // Qt puts a vertical slider's minimum at the bottom; the inversion moves it to the top.
    setInvertedAppearance(orientation == Qt::Vertical);
    spaceTicks();
    // Connected after the initial range and value are set, so construction fires nothing. The
    // hint's connection comes second, so it runs after the changed() handlers and shows the
    // position they leave.
    connect(this, &QSlider::valueChanged, this, &Slider::changed);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (isSliderDown() || underMouse())
            showHint();
    });
}

QString Slider::hintText() const
{
    const QString position = QString::number(value());
    return toolTip().isEmpty() ? position : toolTip() + QStringLiteral(": ") + position;
}

void Slider::showHint()
{
    QToolTip::showText(m_pointer, hintText(), this);
}

bool Slider::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Kept for later: when the value changes under the mouse, showHint() reuses this place.
        m_pointer = static_cast<QHelpEvent*>(event)->globalPos();
        showHint();
        return true;
    }
    return QSlider::event(event);
}

void Slider::setRangeMaximum(int maximum)
{
    // The rules need the bounds and position as they were, so they are captured before Qt's range
    // changes. The maximum is then set ahead of the position, because QSlider clamps a position to
    // the range in force.
    platform::SliderRange range(minimum(), this->maximum(), value());
    range.setMaximum(maximum);
    setMaximum(range.maximum());
    setValue(range.position()); // Qt has lowered it already, firing changed() once
}

void Slider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change == SliderRangeChange)
        spaceTicks();
}

void Slider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    spaceTicks();
}

// Runs again whenever the range or the size changes, as both decide how many ticks fit. The
// interval stays a multiple of m_tickInterval, which must not be 0 since it divides here.
void Slider::spaceTicks()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const std::int64_t span = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &option, this);
    // Widened before subtracting, as the distance between two int bounds can exceed an int.
    const std::int64_t steps = (std::int64_t{maximum()} - minimum()) / m_tickInterval;
    const std::int64_t room = std::max<std::int64_t>(1, span / kMinTickSpacing);
    // Division rounded up. With 200 pixels, a range of 0 to 10000 and an interval of 10 there are
    // 1000 steps and room for 100, so every = 1099 / 100 = 10 and the ticks stand 100 apart.
    const std::int64_t every = std::max<std::int64_t>(1, (steps + room - 1) / room);
    setTickInterval(static_cast<int>(std::min<std::int64_t>(every * m_tickInterval, INT_MAX)));
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: QSlider::keyPressEvent(event); return;
    }
    event->accept();
    // A move fires changed() through valueChanged. At an end of the range the value stays put and
    // Qt emits nothing, so the signal is sent by hand; either way a key press reports once.
    const int before = value();
    triggerAction(action);
    if (value() == before)
        emit changed();
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    m_pressValue = value();
    // Stored before the base class runs, since the press itself can move the slider and bring up
    // the hint.
    m_pointer = event->globalPosition().toPoint();
    QSlider::mousePressEvent(event);
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->globalPosition().toPoint();
    QSlider::mouseMoveEvent(event);
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first because it may still move the slider. A drag from 5 to 8 and back
    // to 5 therefore ends with one more changed(), while a release at another value has already
    // been reported.
    QSlider::mouseReleaseEvent(event);
    if (value() == m_pressValue)
        emit changed();
}

SpinEdit::SpinEdit(int minimum, int maximum, int value, bool typing, QWidget* parent)
    : QSpinBox(parent), m_typing(typing)
{
    setRange(minimum, maximum);
    setValue(value);
    // The spin box reports a new value, the line edit any other edit (one that leaves
    // no number among them); each change of the text fires once.
    m_lastText = text();
    // Both signals can report the same edit. The first call updates m_lastText and the second
    // finds nothing new. It is updated before emitting, so a handler that alters the text again is
    // compared with the right one.
    const auto textChanged = [this] {
        if (text() != m_lastText) {
            m_lastText = text();
            emit changed();
        }
    };
    connect(this, &QSpinBox::textChanged, this, textChanged);
    connect(lineEdit(), &QLineEdit::textChanged, this, textChanged);
}

int SpinEdit::spinValue() const
{
    const platform::IntResult r = platform::strToInt(text().toStdString());
    // The minimum doubles as the answer for unreadable text; showsNumber() tells the two cases
    // apart.
    return r.ok ? r.value : minimum();
}

bool SpinEdit::showsNumber() const
{
    return platform::strToInt(text().toStdString()).ok;
}

void SpinEdit::stepBy(int steps)
{
    // Computed in 64 bits so that a large step cannot overflow before the clamp. With a range of 1
    // to 100 and an empty field, up gives 1 + 1 = 2, and down gives 0, held to 1.
    const std::int64_t next = std::int64_t{spinValue()} + std::int64_t{steps} * singleStep();
    setValue(static_cast<int>(std::clamp<std::int64_t>(next, minimum(), maximum())));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this) != 0)
        selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!showsNumber())
        return StepUpEnabled | StepDownEnabled; // either arrow brings a number back
    StepEnabled enabled = StepNone;
    if (spinValue() < maximum())
        enabled |= StepUpEnabled;
    if (spinValue() > minimum())
        enabled |= StepDownEnabled;
    return enabled;
}

// A readable text lets Qt's handler run normally. Otherwise the handler may replace the text with
// Qt's last number, so the text is saved and put back afterwards. Both objects' signals are
// blocked meanwhile, so neither the replacement nor the restoring fires changed().
template <typename Step> void SpinEdit::settle(Step step)
{
    if (showsNumber()) {
        step();
        return;
    }
    const QString shown = lineEdit()->text();
    const QSignalBlocker blockEdit(lineEdit());
    const QSignalBlocker blockThis(this);
    step();
    lineEdit()->setText(shown);
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_typing) {
        const QString typed = event->text();
        // Backspace and Delete carry no printable text and pass this test, as do the arrows. Paste
        // and Cut are named separately because their key text is not printable either.
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
        if (printable || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        settle([this, event] { QSpinBox::keyPressEvent(event); });
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    settle([this, event] { QSpinBox::focusOutEvent(event); });
}

void SpinEdit::hideEvent(QHideEvent* event)
{
    settle([this, event] { QSpinBox::hideEvent(event); });
}

void SpinEdit::showEvent(QShowEvent* event)
{
    settle([this, event] { QSpinBox::showEvent(event); });
}

void SpinEdit::changeEvent(QEvent* event)
{
    settle([this, event] { QSpinBox::changeEvent(event); });
}

QValidator::State SpinEdit::validate(QString& input, int& pos) const
{
    // Any text may stand while it is being edited (it reads as the minimum when it
    // is no number); Qt settles it when the edit loses the focus.
    const QValidator::State state = QSpinBox::validate(input, pos);
    // An Invalid verdict would make the line edit refuse the keystroke, so letters could never
    // appear; Intermediate lets them stand.
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // Line ends are inclusive, so the last pixel is width() - 1. The dark row above the light one
    // gives the etched look.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}

Shape::Shape(Kind kind, QColor fill, QWidget* parent) : QWidget(parent), m_kind(kind), m_fill(fill) {}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_fill);
    // A one-pixel outline covers one pixel more than the rectangle's size: for a width of 10 the
    // box is 9 wide and the outline fills pixels 0 to 9. The full width would lose the right and
    // bottom edges.
    const QRect box(0, 0, width() - 1, height() - 1);
    if (m_kind == Kind::Circle) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawEllipse(box);
    } else {
        painter.drawRect(box);
    }
}


} // namespace zorvane::ui
