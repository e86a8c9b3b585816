#pragma once

#include "platform/controls.h"
#include "session/session.h"

#include <QWidget>

#include <initializer_list>
#include <vector>

namespace zorvane::ui {

// A window's side of the core's controls: the widgets of the controls it holds, and
// the caption of one that is no widget (the main window's "size_m" menu item).
class ControlWindow {
public:
    virtual QWidget* controlWidget(platform::Control control) const = 0;
    // False when the window holds no such control.
    virtual bool showCaption(platform::Control, const QString&) { return false; }

protected:
    ~ControlWindow() = default;
};

// The core commands' view of the windows: each platform::Control is the widget of
// that name in the window that holds it. Progress bars repaint at once when their
// position changes, since the work runs synchronously and no events are processed
// meanwhile. A focus move also activates the window that holds the control.
class UiControls final : public platform::Controls {
public:
    // The layers' visibility is the session's; the rest are the windows' widgets.
    UiControls(session::Session& session, std::initializer_list<ControlWindow*> windows)
        : m_session(session), m_windows(windows)
    {
    }

    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void setPosition(platform::Control control, std::int32_t position) override;
    void setMaximum(platform::Control control, std::int32_t maximum) override;
    void setFocus(platform::Control control) override;
    void click(platform::Control control) override;
    void setLines(platform::Control control, std::span<const std::string> lines) override;

    // The widget of a control, nullptr for one that is not a widget (size_m).
    QWidget* widget(platform::Control control) const;

private:
    session::Session& m_session;
    std::vector<ControlWindow*> m_windows;
};

} // namespace zorvane::ui
