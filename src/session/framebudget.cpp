#include "session/framebudget.h"

#include "session/backgroundoverlays.h"

#include <algorithm>

namespace zorvane::session {

bool FrameBudget::overlaysInFrame(std::size_t objects) const
{
    return session::overlaysInFrame(objects) || (m_inFrame && objects == m_objects);
}

void FrameBudget::of(std::size_t objects)
{
    if (objects == m_objects)
        return;
    *this = FrameBudget{};
    m_objects = objects;
}

void FrameBudget::frameMade(std::size_t objects, Duration took, bool withOverlays)
{
    of(objects);
    if (!withOverlays) {
        m_frame = took;
        decide();
        return;
    }
    if (took <= kFrame) {
        m_tooLong = 0;
        return;
    }
    if (++m_tooLong >= 2) {
        // What the overlays cost here: the estimate from the background fell short.
        m_overlaysInFrame = took - std::min(took, m_frame);
        m_inFrame = false;
        m_tooLong = 0;
    }
}

void FrameBudget::overlaysMade(std::size_t objects, Duration took)
{
    of(objects);
    m_overlays = took;
    decide();
}

void FrameBudget::decide()
{
    if (m_frame == Duration{} || m_overlays == Duration{})
        return;
    const Duration whole = m_frame + std::max(m_overlays, m_overlaysInFrame);
    m_inFrame = whole <= std::chrono::duration_cast<Duration>(kFrame * kFill);
}

} // namespace zorvane::session
