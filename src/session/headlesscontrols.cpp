#include "session/headlesscontrols.h"

namespace zorvane::session {

using platform::Control;

void HeadlessControls::setCaption(Control control, std::string_view text)
{
    m_captions[control] = std::string(text);
}

void HeadlessControls::setVisible(Control control, bool visible)
{
    m_visible[control] = visible;
}

void HeadlessControls::setMaximum(Control control, std::int32_t maximum)
{
    if (control == Control::mnoz)
        (void)mnoz.setMaximum(maximum);
    else if (control == Control::poziom_step)
        (void)poziom_step.setMaximum(maximum);
}

void HeadlessControls::click(Control control)
{
    if (onClick)
        onClick(control);
}

void HeadlessControls::setLines(Control control, std::span<const std::string> lines)
{
    if (control == Control::Memo)
        m_memo.assign(lines.begin(), lines.end());
}

std::string HeadlessControls::caption(Control control) const
{
    const auto it = m_captions.find(control);
    return it == m_captions.end() ? std::string() : it->second;
}

bool HeadlessControls::isVisible(Control control) const
{
    const auto it = m_visible.find(control);
    return it == m_visible.end() ? true : it->second;
}

} // namespace zorvane::session
