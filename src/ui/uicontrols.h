#pragma once

#include "platform/controls.h"

#include <QWidget>

namespace zorvane::ui {

class Tconf;
class Tmain_w;

// The core commands' view of the two windows: each platform::Control is the widget
// of that name. Progress bars repaint at once when their position changes, since the
// work runs synchronously and no events are processed meanwhile. A focus move also
// activates the window that holds the control.
class UiControls final : public platform::Controls {
public:
    UiControls(Tconf& conf, Tmain_w& main_w) : m_conf(conf), m_main(main_w) {}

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
    Tconf& m_conf;
    Tmain_w& m_main;
};

} // namespace zorvane::ui
