#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvane::platform {

// The controls the core commands write to. The windows map each to its widget; the
// headless renderer and the tests give their own implementations.
enum class Control {
    laduj,
    Licz,
    Rysuj,
    rys_nit,
    pok_ob,
    Memo,
    mnoz,
    poziom_step,
    p1,
    p2,
    size_m,
    obraz,
    nitki,
    obiekty_i,
};

// What a command does to controls, in the order it does it. Settings travel the
// other way as plain values in each command's arguments.
class Controls {
public:
    virtual ~Controls() = default;

    virtual void setCaption(Control control, std::string_view text) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    // Progress bars' positions.
    virtual void setPosition(Control control, std::int32_t position) = 0;
    // Sliders' maxima; the slider applies SliderRange's rules.
    virtual void setMaximum(Control control, std::int32_t maximum) = 0;
    virtual void setFocus(Control control) = 0;
    // Runs the command behind a button, as a click on it would.
    virtual void click(Control control) = 0;
    // Replaces a memo's lines.
    virtual void setLines(Control control, std::span<const std::string> lines) = 0;
};

// A progress percentage: (k * 100) div n, or 100 when n is 0 (nothing to do is done).
constexpr std::int32_t progressPercent(std::int64_t k, std::int64_t n)
{
    return n == 0 ? 100 : static_cast<std::int32_t>(k * 100 / n);
}

// Sends a progress bar's position only when it changes, which is all a bar can show,
// so tight loops may report every step cheaply.
class Progress {
public:
    Progress(Controls& controls, Control bar) : m_controls(controls), m_bar(bar) {}

    void set(std::int64_t k, std::int64_t n)
    {
        const std::int32_t position = progressPercent(k, n);
        if (position != m_last) {
            m_last = position;
            m_controls.setPosition(m_bar, position);
        }
    }

private:
    Controls& m_controls;
    Control m_bar;
    std::int32_t m_last = -1;
};

} // namespace zorvane::platform
