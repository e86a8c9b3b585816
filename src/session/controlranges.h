#pragma once

#include <cstdint>

// The configuration window's sliders and spin edits: their ranges and their
// design-time values, written once. The windows build their controls from them,
// zorvane-render checks its options against them, starts from their values and
// states both in its usage text.
namespace zorvane::session {

struct ControlRange {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t initial;
};

inline constexpr ControlRange kLux{0, 255, 200};
inline constexpr ControlRange kMnoz{0, 10000, 0};
inline constexpr ControlRange kPoziomStep{1, 1000, 1};
inline constexpr ControlRange kSilatla{1, 127, 127};
inline constexpr ControlRange kKolornamin{1, 90, 20};
inline constexpr ControlRange kSkokNitek{5, 50, 8};

} // namespace zorvane::session
