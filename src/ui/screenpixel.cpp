#include "ui/screenpixel.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#ifdef ZORVANE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace zorvane::ui {

namespace {

#ifdef ZORVANE_HAVE_XCB

bool onX11()
{
    // The offscreen platform may offer the interface without a display.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && QGuiApplication::platformName() == QLatin1String("xcb") && x11->connection() != nullptr &&
           xcb_connection_has_error(x11->connection()) == 0;
}

// The pointer's own place in each of the last button and motion events the X
// server sent, in screen pixels from the event's window, kept until Qt hands the
// event on: Qt turns it into logical pixels, and the events it maps from the global
// position are off by a screen pixel at scales above 1. Both kinds of event are
// read: the core protocol's and XInput 2's (which Qt asks for where the server has
// it), the latter's fields at their places in the protocol.
class PointerLog final : public QAbstractNativeEventFilter {
public:
    enum class Kind : std::uint8_t { press, release, motion };
    struct Entry {
        std::uint32_t window = 0;
        std::uint32_t time = 0;
        Kind kind = Kind::motion;
        QPointF at;
    };

    explicit PointerLog(xcb_connection_t* connection)
    {
        static constexpr char kName[] = "XInputExtension";
        const xcb_query_extension_cookie_t cookie =
            xcb_query_extension(connection, static_cast<std::uint16_t>(sizeof kName - 1), kName);
        if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr)) {
            if (reply->present != 0)
                m_xinput = reply->major_opcode;
            std::free(reply);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t response = event->response_type & 0x7f;
        if (response == XCB_BUTTON_PRESS || response == XCB_BUTTON_RELEASE || response == XCB_MOTION_NOTIFY) {
            // The three share one layout.
            const auto* core = static_cast<const xcb_button_press_event_t*>(message);
            note({core->event, core->time, kindOf(response), QPointF(core->event_x, core->event_y)});
        } else if (response == XCB_GE_GENERIC && m_xinput && event->pad0 == *m_xinput) {
            readXInput(static_cast<const unsigned char*>(message));
        }
        return false; // Qt handles every event as before
    }

    // The event's own place, for a Qt event of `kind` at `time` in `window`.
    std::optional<QPointF> find(std::uint32_t window, std::uint32_t time, Kind kind)
    {
        for (std::size_t k = 0; k < m_entries.size(); ++k) {
            const Entry& e = m_entries[(m_next + m_entries.size() - 1 - k) % m_entries.size()];
            if (e.window == window && e.time == time && e.kind == kind)
                return e.at;
        }
        return std::nullopt;
    }

private:
    static Kind kindOf(std::uint8_t response)
    {
        return response == XCB_BUTTON_PRESS ? Kind::press : response == XCB_BUTTON_RELEASE ? Kind::release : Kind::motion;
    }

    // XInput 2's device events: event_type at byte 8, time at 12, the event's
    // window at 24, its place at 44 and 48 as 16.16 fixed point.
    void readXInput(const unsigned char* bytes)
    {
        std::uint16_t eventType = 0;
        std::memcpy(&eventType, bytes + 8, sizeof eventType);
        enum : std::uint16_t { kButtonPress = 4, kButtonRelease = 5, kMotion = 6 };
        if (eventType != kButtonPress && eventType != kButtonRelease && eventType != kMotion)
            return;
        std::uint32_t time = 0;
        std::uint32_t window = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::memcpy(&time, bytes + 12, sizeof time);
        std::memcpy(&window, bytes + 24, sizeof window);
        std::memcpy(&x, bytes + 44, sizeof x);
        std::memcpy(&y, bytes + 48, sizeof y);
        const Kind kind = eventType == kButtonPress ? Kind::press : eventType == kButtonRelease ? Kind::release : Kind::motion;
        note({window, time, kind, QPointF(x / 65536.0, y / 65536.0)});
    }

    void note(const Entry& entry)
    {
        m_entries[m_next] = entry;
        m_next = (m_next + 1) % m_entries.size();
    }

    std::optional<std::uint8_t> m_xinput;
    // More than the events Qt can hold back between reading and handing them on.
    std::array<Entry, 256> m_entries{};
    std::size_t m_next = 0;
};

PointerLog* pointerLog()
{
    static PointerLog* log = [] {
        if (!onX11())
            return static_cast<PointerLog*>(nullptr);
        auto* made = new PointerLog(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    return log;
}

std::optional<PointerLog::Kind> kindOf(const QMouseEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return PointerLog::Kind::press;
    case QEvent::MouseButtonRelease: return PointerLog::Kind::release;
    case QEvent::MouseMove: return PointerLog::Kind::motion;
    default: return std::nullopt;
    }
}

#endif

// The pointer in the window, in screen pixels from the window's origin, as the window
// system has it now (X11); nothing elsewhere.
std::optional<QPointF> pointerNow(const QWidget* window)
{
#ifdef ZORVANE_HAVE_XCB
    if (!onX11() || window->windowHandle() == nullptr)
        return std::nullopt;
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_query_pointer_cookie_t cookie =
        xcb_query_pointer(connection, static_cast<xcb_window_t>(window->windowHandle()->winId()));
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const std::optional<QPointF> pointer =
        reply->same_screen != 0 ? std::optional<QPointF>(QPointF(reply->win_x, reply->win_y)) : std::nullopt;
    std::free(reply);
    return pointer;
#else
    (void)window;
    return std::nullopt;
#endif
}

// Where the window system put the pointer of `event`, in screen pixels from the
// window's origin: the event's own place where it was seen coming, else the
// pointer's place now (X11); nothing elsewhere.
std::optional<QPointF> pointerOnScreen(const QWidget* window, const QMouseEvent& event)
{
#ifdef ZORVANE_HAVE_XCB
    PointerLog* log = pointerLog();
    const std::optional<PointerLog::Kind> kind = kindOf(event);
    if (log != nullptr && kind && window->windowHandle() != nullptr) {
        if (const std::optional<QPointF> own =
                log->find(static_cast<std::uint32_t>(window->windowHandle()->winId()),
                          static_cast<std::uint32_t>(event.timestamp()), *kind))
            return own;
    }
#endif
    return pointerNow(window);
}

} // namespace

void watchPointerEvents()
{
#ifdef ZORVANE_HAVE_XCB
    (void)pointerLog();
#endif
}

QPointF pointerInWindow(const QWidget* widget, const QMouseEvent& event)
{
    const QWidget* window = widget->window();
    const std::optional<QPointF> pointer = event.spontaneous() ? pointerOnScreen(window, event) : std::nullopt;
    if (!pointer)
        return event.scenePosition();
    // The screen pixel's corner, as the event's own position gives it.
    return QPointF(std::floor(pointer->x()), std::floor(pointer->y())) / window->devicePixelRatioF();
}

} // namespace zorvane::ui
