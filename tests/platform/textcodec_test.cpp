#include "platform/textcodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorvane::platform {
namespace {

TEST(DisplayText, Utf8WhenValidElseWindows1250)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"ascii", "plus", "plus"},
        {"empty", "", ""},
        {"utf-8 kept", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},       // Łódź
        {"cp1250", "\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},                       // Łódź
        {"cp1250 letters", "\x8C\xB9\xEA\xBF", "\xC5\x9A\xC4\x85\xC4\x99\xC5\xBC"},           // Śąęż
        {"euro and undefined byte", "\x80\x81", "\xE2\x82\xAC\xC2\x81"},
        {"truncated utf-8 sequence", "a\xC5", "a\xC4\xB9"},                                   // aĹ
        {"overlong form is not utf-8", "\xC0\xAF", "\xC5\x94\xC5\xBB"},                      // ŔŻ
        {"surrogate is not utf-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},          // í nbsp €
        {"four-byte utf-8 kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"above U+10FFFF is not utf-8", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.bytes), c.shown) << c.name;
}

} // namespace
} // namespace zorvane::platform
