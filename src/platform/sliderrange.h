#pragma once

#include <cstdint>

namespace zorvane::platform {

// A slider's range with the rules the program relies on: a new maximum below the
// minimum is ignored and the old maximum stays; a position above a new maximum is
// lowered to it; a position is always kept inside min..max.
class SliderRange {
public:
    SliderRange(std::int32_t minimum, std::int32_t maximum, std::int32_t position)
        : m_min(minimum), m_max(maximum < minimum ? minimum : maximum), m_pos(clamp(position)) {}

    std::int32_t minimum() const { return m_min; }
    std::int32_t maximum() const { return m_max; }
    std::int32_t position() const { return m_pos; }

    // Both return whether the position changed, which is when a slider runs its
    // change handler for a change made from code.
    bool setMaximum(std::int32_t maximum)
    {
        if (maximum < m_min)
            return false;
        m_max = maximum;
        return setPosition(m_pos);
    }

    bool setPosition(std::int32_t position)
    {
        const std::int32_t clamped = clamp(position);
        const bool changed = clamped != m_pos;
        m_pos = clamped;
        return changed;
    }

private:
    std::int32_t clamp(std::int32_t v) const { return v < m_min ? m_min : (v > m_max ? m_max : v); }

    std::int32_t m_min;
    std::int32_t m_max;
    std::int32_t m_pos;
};

} // namespace zorvane::platform
