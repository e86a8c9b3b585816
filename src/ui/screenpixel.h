#pragma once

#include <QPointF>

class QMouseEvent;
class QWidget;

namespace zorvane::ui {

// Where the pointer of a mouse event is in the top-level window of `widget`, in
// logical pixels, exact to the screen pixel. Qt keeps window positions in whole
// logical pixels, so at a screen scale above 1 a window at an odd screen pixel
// puts half a logical pixel between the window's idea of the pointer and the
// screen's, and some events (those Qt maps from the global position) carry that
// error (and so does the global position). Where the window system says where the
// pointer is (X11), the position is taken from the screen's own coordinates: the
// screen pixel the window system gave with the event itself, so that a press, move
// or release handled late is taken where it happened, not where the pointer went
// since; only for an event whose own place was not seen, the pointer's screen pixel
// as it stands when the event is handled. Elsewhere, and for events made by the
// program, it is the event's position in the window.
QPointF pointerInWindow(const QWidget* widget, const QMouseEvent& event);

// Starts watching the window system's pointer events (X11), so that the first press
// already has its own place; pointerInWindow starts it otherwise.
void watchPointerEvents();

} // namespace zorvane::ui
