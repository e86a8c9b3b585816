#pragma once

#include "session/outputname.h"
#include "session/settings.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// zorvane-render's options and the page's settings, described once (options()):
// each setting's controls in the windows, its option, its key in the page's address,
// its range and default, its label and hint. The windows build their controls from
// the ranges, the parser reads the options, --help is written from the table, the
// page builds its form and address from it; the man page and the completion are
// held to --help by a test.
namespace zorvane::session {

enum class ShownLayer { picture, field, threads, fieldLines, equipotentials, markers };

// zorvane-render's command line, read: the settings and what the run writes.
struct Arguments {
    std::vector<std::string> objectsFiles; // at least one
    Settings settings;
    ShownLayer layer = ShownLayer::picture; // what the PNG and the SVG show
    OutputName png;               // empty: none; "-": standard output
    OutputName npy;
    OutputName svg;
    OutputName potentialNpy;
    bool report = false;
    // --jobs: the threads the run may use, the run's own included; 0: as the
    // program's pool takes them (ZORVANE_THREADS, else every processor it may run on).
    std::int32_t jobs = 0;
    bool legend = false; // the potential map's legend in the PNG and the SVG

    // Every output file, in the order they are written, with its option.
    std::array<std::pair<const OutputName*, const char*>, 4> outputs() const
    {
        return {{{&png, "-o"}, {&npy, "--npy"}, {&svg, "--svg"}, {&potentialNpy, "--potential-npy"}}};
    }
};

// Reads an option's value into the arguments; returns the error naming the option
// (as given in `option`) and the value, or "".
using ApplyOption = std::string (*)(std::string_view option, const std::string& value, Arguments& a);
// A setting's value as the page's address writes it; "" for one that is off.
using FormatSetting = std::string (*)(const Settings& s);

struct Option {
    // The windows' controls that hold the setting (their object names), space-separated;
    // empty for an option of zorvane-render alone.
    std::string_view controls{};
    std::string_view longName{};  // without "--"; empty for -o, which has only the letter
    std::string_view shortName{}; // one letter, or empty
    // The key in the page's address; empty for what is no setting of the page.
    std::string_view key{};
    std::string_view valueName{}; // as --help names the value; empty: the option takes none
    // A number's range and design-time value (the windows' control's); for the
    // window, each of its two numbers'.
    std::optional<ControlRange> range{};
    std::string_view choices{}; // the words the value may be, space-separated
    // The catalogue's ids (their Polish texts) of the setting's label and hint.
    std::string_view label{};
    std::string_view hint{};
    // --help's text: "{range}" stands for the range, "{default}" for the default value;
    // a line break goes on in the text's column.
    std::string_view help{};
    ApplyOption apply = nullptr;   // nullptr: no option (a setting of the windows alone)
    FormatSetting format = nullptr; // for the page's settings
    // Each time it is given counts (in order), not only the last.
    bool repeatable = false;
};

// In the order --help lists them and their values are checked (the first bad one is
// reported).
std::span<const Option> options();
// By long name (without "--") or letter; nullptr for none.
const Option* findOption(std::string_view name);

struct ParsedArguments {
    enum class Kind { Run, Help, Version, Examples, Error };
    Kind kind = Kind::Error;
    Arguments arguments;
    std::string error; // for Kind::Error: names the bad option or value
};

// `arguments` starts with the program's name. Options may come before, between and
// after the files; "--" ends them. A long option's value follows it or an "=";
// short options may be run together ("-ho FILE"); a value given twice counts the
// last time, except for a repeatable option, each of whose values counts. Several
// unknown options are all named.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);
std::string usageText();

// The page's settings: options with an address key, one argument a line as
// parseArguments reads them ("--lux", "150", "--threads", ...), over the defaults.
// The error, as parseArguments words it (an option that is no setting is unknown),
// or "" with `settings` set.
std::string parseSettings(const std::vector<std::string>& arguments, Settings& settings);

} // namespace zorvane::session
