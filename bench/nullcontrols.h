#pragma once

#include "platform/controls.h"

namespace zorvane::bench {

// Controls that show nothing: the benchmarks time the commands, not the windows.
class NullControls final : public platform::Controls {
public:
    void setCaption(platform::Control, std::string_view) override {}
    void setVisible(platform::Control, bool) override {}
    void setPosition(platform::Control, std::int32_t) override {}
    void setMaximum(platform::Control, std::int32_t) override {}
    void setFocus(platform::Control) override {}
    void click(platform::Control) override {}
    void setLines(platform::Control, std::span<const std::string>) override {}
};

} // namespace zorvane::bench
