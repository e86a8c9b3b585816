#pragma once

#include "platform/controls.h"
#include "platform/sliderrange.h"
#include "session/settings.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zorvane::session {

// The controls the commands write to, without windows: captions, the memo, the
// picture layers' visibility and the two sliders whose maxima the computation sets,
// which follow SliderRange's rules. A click runs the handler the renderer installs.
// Progress bars and focus have nothing to show here.
class HeadlessControls final : public platform::Controls {
public:
    platform::SliderRange mnoz{kMnoz.minimum, kMnoz.maximum, kMnoz.initial};
    platform::SliderRange poziom_step{kPoziomStep.minimum, kPoziomStep.maximum,
                                      kPoziomStep.initial};
    std::function<void(platform::Control)> onClick;

    void setCaption(platform::Control control, std::string_view text) override;
    void setVisible(platform::Control control, bool visible) override;
    void setPosition(platform::Control, std::int32_t) override {}
    void setMaximum(platform::Control control, std::int32_t maximum) override;
    void setFocus(platform::Control) override {}
    void click(platform::Control control) override;
    void setLines(platform::Control control, std::span<const std::string> lines) override;

    // Empty for a control that never got a caption.
    std::string caption(platform::Control control) const;
    // Picture layers start visible.
    bool isVisible(platform::Control control) const;
    const std::vector<std::string>& memo() const { return m_memo; }

private:
    std::map<platform::Control, std::string> m_captions;
    std::map<platform::Control, bool> m_visible;
    std::vector<std::string> m_memo;
};

} // namespace zorvane::session
