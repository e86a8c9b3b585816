#include "session/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvane::session {
namespace {

const std::string kOneTxt = std::string(ZORVANE_EXAMPLES_DIR) + "/1.txt";


// The page's settings: options with an address key, read by zorvane-render's parser;
// what is no setting of the page is refused as unknown.
TEST(PageSettings, TakeTheSettingsAndRefuseTheRest)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--lux", "150", "--threads", "--mnoz", "14325"}, ""},
        {{"-o", "picture.png"}, "Unknown option 'o'."},
        {{"--report"}, "Unknown option 'report'."},
        {{"--layer", "field"}, "Unknown option 'layer'."},
        {{"--lux", "999"}, "bad value '999': --lux takes a whole number in 0..255"},
        {{"--lux"}, "Missing value after '--lux'."},
        {{"150"}, "Unknown option '150'."},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.lux = 7;
        EXPECT_EQ(parseSettings(c.arguments, settings), c.error) << c.arguments.front();
        if (c.error.empty()) {
            EXPECT_EQ(settings.lux, 150);
            EXPECT_TRUE(settings.nitki_ch);
            EXPECT_EQ(settings.mnoz, 14325);
        } else {
            EXPECT_EQ(settings.lux, 7) << "a refused list changes nothing";
        }
    }
}

// Each setting written as the page's address writes it reads back as the same
// setting: the address holds what the page shows.
TEST(PageSettings, WrittenSettingsReadBackTheSame)
{
    const std::vector<std::vector<std::string>> given = {
        {},
        {"--window", "300,420", "--scheme", "2", "--lux", "120", "--mnoz", "max", "--silatla", "90",
         "--kolornamin", "45", "--threads", "--skok", "13", "--markers", "names", "--field-lines", "8",
         "--equipotentials", "2e-3", "--positive-test-charge"},
        {"--mnoz", "280088", "--markers", "dots,names", "--equipotentials", "auto"},
    };
    for (const std::vector<std::string>& arguments : given) {
        Settings settings;
        ASSERT_EQ(parseSettings(arguments, settings), "");
        std::vector<std::string> written;
        for (const Option& option : options()) {
            if (option.key.empty())
                continue;
            const std::string value = option.format(settings);
            if (option.valueName.empty()) {
                if (value == "1")
                    written.push_back("--" + std::string(option.longName));
            } else if (!value.empty()) {
                written.insert(written.end(), {"--" + std::string(option.longName), value});
            }
        }
        Settings again;
        ASSERT_EQ(parseSettings(written, again), "");
        EXPECT_EQ(again, settings) << (arguments.empty() ? "the defaults" : arguments.front());
    }
}

// Whole numbers are read by one rule everywhere: as the objects file and the
// object dialog take them, so a "+" sign is as good there as here.
TEST(Options, WholeNumbersTakeTheObjectsFilesSyntax)
{
    struct Case {
        std::vector<std::string> args;
        std::int32_t Settings::*member;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {{"--lux", "+12"}, &Settings::lux, 12},
        {{"--mnoz", "+3"}, &Settings::mnoz, 3},
        {{"--silatla", "+100"}, &Settings::silatla, 100},
        {{"--kolornamin", "+20"}, &Settings::kolornamin, 20},
        {{"--skok", "+9"}, &Settings::skok_nitek, 9},
        {{"--window", "+300,+400"}, &Settings::bndx, 300},
        {{"--window", "+300,+400"}, &Settings::bndy, 400},
        {{"--window", "$12C,0x190"}, &Settings::bndy, 400},
        {{"--lux", "-0"}, &Settings::lux, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"zorvane-render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--report", kOneTxt});
        const ParsedArguments parsed = parseArguments(args);
        ASSERT_EQ(parsed.kind, ParsedArguments::Kind::Run) << c.args[1] << ": " << parsed.error;
        EXPECT_EQ(parsed.arguments.settings.*c.member, c.value) << c.args[1];
    }
    const ParsedArguments lines = parseArguments({"zorvane-render", "--field-lines", "+8", "--report", kOneTxt});
    ASSERT_EQ(lines.kind, ParsedArguments::Kind::Run) << lines.error;
    EXPECT_EQ(lines.arguments.settings.ile_linii, 8);
    // Still refused: what the file refuses too, and values out of range.
    for (const char* bad : {"++8", "+", "8 ", "+-8", "+65"}) {
        const ParsedArguments refused = parseArguments({"zorvane-render", "--field-lines", bad, "--report", kOneTxt});
        EXPECT_EQ(refused.kind, ParsedArguments::Kind::Error) << bad;
    }
}

} // namespace
} // namespace zorvane::session
