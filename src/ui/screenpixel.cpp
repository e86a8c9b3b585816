#include "ui/screenpixel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <optional>

#ifdef ZORVANE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace zorvane::ui {

namespace {

// The pointer in the window, in screen pixels from the window's origin, as the window
// system has it (X11); nothing elsewhere.
std::optional<QPoint> pointerOnScreen(const QWidget* window)
{
#ifdef ZORVANE_HAVE_XCB
    // The offscreen platform may offer the interface without a display.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") || window->windowHandle() == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return std::nullopt;
    const xcb_query_pointer_cookie_t cookie =
        xcb_query_pointer(connection, static_cast<xcb_window_t>(window->windowHandle()->winId()));
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const std::optional<QPoint> pointer =
        reply->same_screen != 0 ? std::optional<QPoint>(QPoint(reply->win_x, reply->win_y)) : std::nullopt;
    std::free(reply);
    return pointer;
#else
    (void)window;
    return std::nullopt;
#endif
}

} // namespace

QPointF pointerInWindow(const QWidget* widget, const QMouseEvent& event)
{
    const QWidget* window = widget->window();
    const std::optional<QPoint> pointer = event.spontaneous() ? pointerOnScreen(window) : std::nullopt;
    if (!pointer)
        return event.scenePosition();
    // The screen pixel's corner, as the event's own position gives it.
    return QPointF(*pointer) / window->devicePixelRatioF();
}

} // namespace zorvane::ui
