#pragma once

#include <QPointF>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

// The controls as the program relies on them, where Qt's own widgets behave
// otherwise: buttons that Enter clicks, sliders with the range and change rules,
// spin edits that read their text, bevels and shapes. The picture's widget is in
// picturewidget.h, the dialogs in dialogs.h.
namespace zorvane::ui {

// Names a control after its place in the window and puts it at (left, top) with the
// given size, as the window layouts give them.
// The free area of the screen a top-level window is on, and the frame the window
// manager adds around it (none before the window is shown); nothing off any screen.
struct ScreenRoom {
    QRect free;
    QSize frame;
};
std::optional<ScreenRoom> screenRoom(const QWidget& window);

template <typename W> W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A push button that a Return or Enter key clicks while it has the focus, as the
// whole keyboard-driven run needs (Qt's own button ignores Enter outside dialogs).
// It shows that it has the focus in every style, also when the focus came from a
// command rather than from Tab (some styles show it only after Tab): the next Enter
// presses it.
class EnterButton : public QPushButton {
    Q_OBJECT
public:
    EnterButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A slider (track bar). changed() is the change handler's event: it fires when the
// position changes, from code or by the user, and also after every user movement
// that ends where it started. Arrows step 1 (Left and Up toward the minimum), Page Up
// and Page Down 2, as does a click beside the thumb; Home and End go to the ends.
// A vertical slider has its minimum at the top.
// A tick stands at every tickInterval positions from the minimum, but never closer
// than kMinTickSpacing pixels to the next: over a wider range only every k-th tick
// of that lattice is drawn, so a paint costs the same for any range (a computation
// can give a range of a billion positions).
// The hint shows the position after the hint's text ("Mnożnik naśw. pola: 2000"),
// or the position alone for a slider without a hint, and follows the position while
// the slider is hovered or dragged.
class Slider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kMinTickSpacing = 2;

    Slider(Qt::Orientation orientation, int minimum, int maximum, int position, int tickInterval, QWidget* parent);

    // The range rules of platform::SliderRange; a lowered position fires changed().
    void setRangeMaximum(int maximum);
    // Fires changed() only when the position really changes.
    void setPosition(int position) { setValue(position); }
    // "hint: position", or the position alone without a hint.
    QString hintText() const;

signals:
    void changed();

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void spaceTicks();
    void showHint();

    int m_tickInterval;
    int m_pressValue = 0;
    QPoint m_pointer; // global, where the hint shows
};

// A spin edit. Its value is read from its text as the program's integer conversion
// reads it; text that is no number (an emptied field among them) reads as the
// minimum, everywhere: the arrows step from what the text reads (from an emptied
// field up gives minimum + 1, down the minimum), and such a text stays as it stands
// until the user changes it (Qt's spin box shows its last number again when it loses
// the focus, gets Enter, is shown or hidden, or the locale changes). With typing off
// only the arrows and Delete or Backspace change it. Every change of the text, typed
// or stepped, fires changed().
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, int value, bool typing, QWidget* parent);

    int spinValue() const;
    void stepBy(int steps) override;

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;

private:
    bool showsNumber() const;
    // Runs a step of Qt's spin box that settles the edit, keeping a text that is no
    // number as it stands.
    template <typename Step> void settle(Step step);

    bool m_typing;
    QString m_lastText;
};

// A window's client area, holding its controls. A screen reader goes through them
// in the order Tab does (accessibility.h).
class ClientArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A bevel drawn as an etched line along its top edge.
class Bevel : public QWidget {
public:
    explicit Bevel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A small filled shape with a one-pixel black outline.
class Shape : public QWidget {
public:
    enum class Kind { Circle, Square };
    Shape(Kind kind, QColor fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_fill;
};

} // namespace zorvane::ui
