/*
 * Checks by table how raw bytes are prepared for display and for a length limit. One helper drops
 * a UTF-8 character left incomplete at the limit, the other yields UTF-8 and reads the bytes as
 * Windows-1250 when they are not valid UTF-8. Both need strict UTF-8 rules, because bytes that
 * break them count as single characters.
 */
#include "platform/textcodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorvane::platform {
namespace {

TEST(WithoutCutCharacter, DropsOnlyAUtf8CharacterCutByTheLimit)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t kept; // bytes kept
    };
    // The prefixes place the limit of 255 at a chosen byte of the last character. After 254
    // letters, C5 lacks its second byte, so 254 are kept; after 253 letters, C5 81 ends exactly at
    // 255 and stays whole.
    const std::string a252(252, 'a');
    const std::string a253(253, 'a');
    const std::string a254(254, 'a');
    const std::vector<Case> cases = {
        {"whole utf-8", a253 + "\xC5\x81", 255},
        {"two-byte character cut", a254 + "\xC5", 254},
        {"three-byte character cut after one byte", a254 + "\xE2", 254},
        {"three-byte character cut after two bytes", a253 + "\xE2\x82", 253},
        {"four-byte character cut after three bytes", a252 + "\xF0\x9F\x98", 252},
        {"E0 with a valid second byte", a253 + "\xE0\xA0", 253},
        {"E0 with an overlong second byte is no utf-8", a253 + "\xE0\x80", 255},
        {"surrogate start is no utf-8", a253 + "\xED\xA0", 255},
        {"Windows-1250 before the end", std::string(250, 'a') + "\xB3\xF3\xBF" + "a\xC5", 255},
        {"a stray continuation byte at the end", a254 + "\x81", 255},
        {"shorter than the limit: not cut", "a\xC5", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutCutCharacter(c.bytes, 255).size(), c.kept) << c.name;
}

TEST(DisplayText, Utf8WhenValidElseWindows1250)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    // Byte 81 has no Windows-1250 character and comes out as U+0081, encoded C2 81, so that
    // nothing is silently dropped.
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
