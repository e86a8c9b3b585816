#include "session/equipotentialstep.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorvane::session {
namespace {

// The one rule both front ends apply: a positive finite number, the whole text.
TEST(EquipotentialStep, TakesAPositiveFiniteNumberAndNothingElse)
{
    struct Case {
        const char* text;
        bool commaToo;
        std::optional<double> step;
    };
    const Case cases[] = {
        {"0.5", false, 0.5},
        {"2e-3", false, 2e-3},
        {"10", false, 10.0},
        {"0,01", true, 0.01},  // the windows' box: the locale's separator
        {"0.01", true, 0.01},  // and the C locale's
        {"0,01", false, std::nullopt},
        {"", false, std::nullopt},
        {"", true, std::nullopt},
        {"abc", true, std::nullopt},
        {"0", true, std::nullopt},
        {"-1", false, std::nullopt},
        {"-0.5", true, std::nullopt},
        {"inf", false, std::nullopt},
        {"nan", false, std::nullopt},
        {"1e999", false, std::nullopt}, // out of range
        {" 1", false, std::nullopt},
        {"1 ", false, std::nullopt},
        {"1.5x", false, std::nullopt},
        {"+1", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(parseEquipotentialStep(c.text, c.commaToo), c.step);
    }
}

} // namespace
} // namespace zorvane::session
