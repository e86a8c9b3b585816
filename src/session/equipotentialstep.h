#pragma once

#include <optional>
#include <string_view>

namespace zorvane::session {

// What a step between equipotential levels must be, as both front ends say it when
// they refuse one.
inline constexpr const char* kStepExpected = "a positive number (the step between levels)";

// The step as typed: a positive finite number in the C locale's notation ("0.5",
// "2e-3"), the whole text and nothing else, whatever the user's locale; with
// `commaToo`, ',' is a decimal separator as well as '.' (the windows' box, whose
// users write their locale's). Empty when the text is refused.
std::optional<double> parseEquipotentialStep(std::string_view text, bool commaToo = false);

} // namespace zorvane::session
