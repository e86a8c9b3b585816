#include "cli/arguments.h"

#include "field/fieldstate.h"
#include "platform/integer.h"
#include "pool/pool.h"
#include "session/equipotentialstep.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string_view>

namespace zorvane::cli {

namespace {

// Sets what the value says, or returns the error naming the option and the value.
using Apply = std::string (*)(std::string_view option, const std::string& value, RenderOptions& o);

// One row of the option table. The row's address identifies the option in Words::last, so both
// spellings of an option, such as -h and --help, share one entry.
struct Option {
    std::string_view shortName; // one letter, or empty
    std::string_view longName;  // empty for -o, which has only the letter
    bool takesValue;
    Apply apply;
};

// For --lux with the value 9x the text starts "bad value '9x': --lux takes", followed by what the
// option accepts.
std::string badValue(const std::string& value, std::string_view option, std::string_view takes)
{
    return "bad value '" + value + "': " + std::string(option) + " takes " + std::string(takes);
}

// A whole number as the objects file and the object dialog take it (a sign, "$"
// or "0x" for hexadecimal): one rule wherever the user types one.
bool parseInt(std::string_view text, std::int32_t& value)
{
    const platform::IntResult number = platform::strToInt(text);
    value = number.value;
    return number.ok;
}

// "MIN..MAX" of a control.
std::string rangeText(session::ControlRange r)
{
    return std::to_string(r.minimum) + ".." + std::to_string(r.maximum);
}

// The member and its range are template arguments, so each instantiation is a plain function that
// fits the Apply pointer in the table. Both ends of the range are accepted, and the member is left
// alone when the value is refused.
template <std::int32_t RenderOptions::*Member, session::ControlRange Range>
std::string wholeNumber(std::string_view option, const std::string& value, RenderOptions& o)
{
    std::int32_t v = 0;
    if (!parseInt(value, v) || v < Range.minimum || v > Range.maximum)
        return badValue(value, option, "a whole number in " + rangeText(Range));
    o.*Member = v;
    return {};
}

// The setters are lambdas without captures, which convert to plain function pointers and so can
// sit in constexpr tables.
struct Choice {
    std::string_view value;
    void (*set)(RenderOptions&);
};

// The table and its description are bound by reference as template arguments, which requires
// objects with static storage. A value must match a row exactly, including upper and lower case.
template <const auto& Choices, const std::string_view& Takes>
std::string oneOf(std::string_view option, const std::string& value, RenderOptions& o)
{
    for (const Choice& choice : Choices) {
        if (choice.value == value) {
            choice.set(o);
            return {};
        }
    }
    return badValue(value, option, Takes);
}

constexpr std::array kSchemes{
    Choice{"1", [](RenderOptions& o) { o.kolor_b = true; }},
    Choice{"2", [](RenderOptions& o) { o.kolor_b = false; }},
};
constexpr std::string_view kSchemesText = "1 or 2";

// Every row sets both flags, so a choice replaces the default markers instead of adding to them.
// Matching is on the whole text, which is why the pair is listed in both orders.
constexpr std::array kMarkers{
    Choice{"none", [](RenderOptions& o) { o.Kropki1 = o.Nazwy1 = false; }},
    Choice{"dots", [](RenderOptions& o) { o.Kropki1 = true, o.Nazwy1 = false; }},
    Choice{"names", [](RenderOptions& o) { o.Kropki1 = false, o.Nazwy1 = true; }},
    Choice{"dots,names", [](RenderOptions& o) { o.Kropki1 = o.Nazwy1 = true; }},
    Choice{"names,dots", [](RenderOptions& o) { o.Kropki1 = o.Nazwy1 = true; }},
};
constexpr std::string_view kMarkersText = "none, dots, names or dots,names";

constexpr std::array kLayers{
    Choice{"picture", [](RenderOptions& o) { o.layer = Layer::picture; }},
    Choice{"field", [](RenderOptions& o) { o.layer = Layer::field; }},
    Choice{"threads", [](RenderOptions& o) { o.layer = Layer::threads; }},
    Choice{"fieldlines", [](RenderOptions& o) { o.layer = Layer::fieldLines; }},
    Choice{"equipotentials", [](RenderOptions& o) { o.layer = Layer::equipotentials; }},
    Choice{"markers", [](RenderOptions& o) { o.layer = Layer::markers; }},
};
constexpr std::string_view kLayersText = "picture, field, threads, fieldlines, equipotentials or markers";

// "300,200" splits at index 3 into x = 300 and y = 200. A second comma stays in the right-hand
// part and makes parseInt refuse it. Neither slider is set unless both numbers are good.
std::string window(std::string_view option, const std::string& value, RenderOptions& o)
{
    const auto comma = value.find(',');
    const std::string_view text(value);
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The test for a missing comma has to come first: npos + 1 wraps to 0, so the second substr
    // would otherwise take the whole text as y.
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), x) || !parseInt(text.substr(comma + 1), y) ||
        x < 1 || x > field::kPictureSize || y < 1 || y > field::kPictureSize)
        return badValue(value, option, "X,Y, each a whole number in 1..500");
    o.bndx = x;
    o.bndy = y;
    return {};
}

// The maximum is known only after the computation, so "max" is recorded as a flag rather than a
// number. Words keeps just the last value of an option, so a single parse sets either the flag or
// the number, not both.
std::string mnoz(std::string_view option, const std::string& value, RenderOptions& o)
{
    if (value == "max") {
        o.mnozMax = true;
        return {};
    }
    return wholeNumber<&RenderOptions::mnoz, session::kMnoz>(option, value, o);
}

// Giving a count also switches the field lines on; there is no separate flag for that.
std::string fieldLines(std::string_view option, const std::string& value, RenderOptions& o)
{
    std::int32_t n = 0;
    if (!parseInt(value, n) || n < fieldlines::kFewestLines || n > fieldlines::kMostLines)
        return badValue(value, option,
                        "a whole number in " + std::to_string(fieldlines::kFewestLines) + ".." +
                            std::to_string(fieldlines::kMostLines));
    o.overlays.fieldLines = true;
    o.overlays.lines.n = n;
    return {};
}

// A step in the C locale's notation ("0.5", "2e-3"), whatever the user's locale.
std::string equipotentials(std::string_view option, const std::string& value, RenderOptions& o)
{
    o.overlays.equipotentials = true;
    if (value == "auto") {
        // An absent step is how "auto" is stored. Any other accepted value stores a number there.
        o.overlays.levels.step.reset();
        return {};
    }
    const std::optional<double> step = session::parseEquipotentialStep(value);
    if (!step)
        return badValue(value, option, std::string(session::kStepExpected) + " or auto");
    o.overlays.levels.step = step;
    return {};
}

std::string jobs(std::string_view option, const std::string& value, RenderOptions& o)
{
    std::int32_t n = 0;
    if (!parseInt(value, n) || n < 1 || n > pool::kMostThreads)
        return badValue(value, option, "a whole number in 1.." + std::to_string(pool::kMostThreads));
    o.jobs = n;
    return {};
}

// OutputName::parse fills the member and its error, if any, is passed on unchanged. Rules that
// involve several outputs are left to checkOutputs.
template <OutputName RenderOptions::*Member>
std::string outputName(std::string_view option, const std::string& value, RenderOptions& o)
{
    return OutputName::parse(value, option, o.*Member);
}

// The value is unused: the rows with this function have takesValue false, and takeValue reports an
// "=" after them as an error.
template <bool RenderOptions::*Member>
std::string flag(std::string_view, const std::string&, RenderOptions& o)
{
    o.*Member = true;
    return {};
}

// Fills the Apply column for help and version, which parseArguments answers before it reaches the
// loop that applies values.
std::string nothing(std::string_view, const std::string&, RenderOptions&)
{
    return {};
}

// In the order their values are checked: the first bad one is reported.
constexpr std::array kOptions{
    Option{"", "window", true, window},
    Option{"", "scheme", true, oneOf<kSchemes, kSchemesText>},
    Option{"", "lux", true, wholeNumber<&RenderOptions::lux, session::kLux>},
    Option{"", "mnoz", true, mnoz},
    Option{"", "silatla", true, wholeNumber<&RenderOptions::silatla, session::kSilatla>},
    Option{"", "kolornamin", true, wholeNumber<&RenderOptions::kolornamin, session::kKolornamin>},
    Option{"", "skok", true, wholeNumber<&RenderOptions::skok_nitek, session::kSkokNitek>},
    Option{"", "threads", false, flag<&RenderOptions::threads>},
    Option{"", "markers", true, oneOf<kMarkers, kMarkersText>},
    Option{"", "field-lines", true, fieldLines},
    Option{"", "equipotentials", true, equipotentials},
    Option{"", "positive-test-charge", false, flag<&RenderOptions::positiveTestCharge>},
    Option{"", "layer", true, oneOf<kLayers, kLayersText>},
    Option{"o", "", true, outputName<&RenderOptions::png>},
    Option{"", "npy", true, outputName<&RenderOptions::npy>},
    Option{"", "svg", true, outputName<&RenderOptions::svg>},
    Option{"", "potential-npy", true, outputName<&RenderOptions::potentialNpy>},
    Option{"", "report", false, flag<&RenderOptions::report>},
    Option{"", "jobs", true, jobs},
    Option{"", "examples", false, nothing},
    Option{"h", "help", false, nothing},
    Option{"", "version", false, nothing},
};
const Option& kExamples = kOptions[kOptions.size() - 3];
const Option& kHelp = kOptions[kOptions.size() - 2];
const Option& kVersion = kOptions[kOptions.size() - 1];

// Either column may match whatever the number of dashes, so "--o" finds the same row as "-o".
const Option* find(std::string_view name)
{
    for (const Option& option : kOptions) {
        // Unused name columns are empty strings. Without the test for an empty name, "--=5" would
        // match the first row through its empty short name.
        if (!name.empty() && (option.shortName == name || option.longName == name))
            return &option;
    }
    return nullptr;
}

// Errors name an option by its long form wherever it has one, whichever form the user typed.
std::string displayName(const Option& option)
{
    return option.longName.empty() ? "-" + std::string(option.shortName) : "--" + std::string(option.longName);
}

// Length of the UTF-8 character that starts with `lead`, so that run-together
// short options are taken a character at a time.
std::size_t characterLength(unsigned char lead)
{
    // The lead bytes 0xC3, 0xE2 and 0xF0 give 2, 3 and 4. A stray continuation byte (0x80 to 0xBF)
    // counts as one character, so the result is never 0 and the loop in readShortOptions always
    // advances.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The words of the command line sorted into options with their values and files.
struct Words {
    std::map<const Option*, std::string> last; // every option given, with its last value
    std::vector<std::string> files;
    std::vector<std::string> unknown;
    std::string error; // a missing or unexpected value; the last one found

    // Records the option as given, with an empty value if it is new; try_emplace leaves the value
    // of an earlier occurrence in place until takeValue replaces it.
    void found(std::string_view name, const Option*& option)
    {
        option = find(name);
        if (option == nullptr)
            unknown.emplace_back(name);
        else
            last.try_emplace(option);
    }

    // The value of `option` after an "=" in `argument`, or in the next argument.
    void takeValue(const Option* option, const std::string& argument, std::size_t& i,
                   const std::vector<std::string>& arguments)
    {
        // An unknown option takes no value, so a word after it is read on its own, usually as a
        // file. That does no harm to the outcome, since problem() reports the unknown name anyway.
        if (option == nullptr)
            return;
        const auto assign = argument.find('=');
        if (!option->takesValue) {
            if (assign != std::string::npos)
                error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        } else if (assign != std::string::npos) {
            // The first "=" separates name and value, so "--svg=a=b.svg" gives "a=b.svg". "--svg="
            // gives an empty value, which is not the same as a missing one.
            last[option] = argument.substr(assign + 1);
        } else if (i + 1 < arguments.size()) {
            // `i` is the index of the loop in read(), so advancing it here keeps the value from
            // being read again as a file or an option. The word is taken even when it starts with
            // a dash, as in "-o -" or "--lux -5".
            last[option] = arguments[++i];
        } else {
            error = "Missing value after '" + argument + "'.";
        }
    }

    // Sorts all words in one pass. Options and files may be mixed in any order, and word 0, the
    // program's name, is skipped.
    void read(const std::vector<std::string>& arguments)
    {
        bool onlyFiles = false;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            // A lone "-" counts as a file name, not as an option without letters. After "--" every
            // word is a file, even one that starts with a dash.
            if (onlyFiles || argument == "-" || !argument.starts_with('-')) {
                files.push_back(argument);
            } else if (argument == "--") {
                onlyFiles = true;
            } else if (argument.starts_with("--")) {
                const Option* option = nullptr;
                // In "--lux=80" the "=" is at 5, so 5 - 2 = 3 characters give "lux". Without an
                // "=", npos - 2 is still far beyond the end and substr stops at the end of the
                // word.
                found(std::string_view(argument).substr(2, argument.find('=') - 2), option);
                takeValue(option, argument, i, arguments);
            } else {
                readShortOptions(argument, i, arguments);
            }
        }
    }

    // "-ho FILE", "-oFILE", "-o=FILE": letters until one that takes a value, which
    // takes the rest of the word (after an "=") or else the next word.
    void readShortOptions(const std::string& argument, std::size_t& i, const std::vector<std::string>& arguments)
    {
        const Option* option = nullptr;
        for (std::size_t pos = 1; pos < argument.size();) {
            const std::size_t length = characterLength(static_cast<unsigned char>(argument[pos]));
            found(std::string_view(argument).substr(pos, length), option);
            pos += length;
            // An unknown letter is noted and the rest is still read, so all unknown letters of a
            // word can be reported together.
            if (option == nullptr)
                continue;
            if (option->takesValue) {
                if (pos < argument.size()) {
                    // "-oout.png" and "-o=out.png" both give "out.png". Everything behind the
                    // letter belongs to the value, even letters that are options themselves.
                    last[option] = argument.substr(argument[pos] == '=' ? pos + 1 : pos);
                    return;
                }
                break;
            }
            // Stopping at the "=" leaves the flag in `option`, and takeValue then reports it:
            // "-h=1" gives "Unexpected value after '-h'."
            if (pos < argument.size() && argument[pos] == '=')
                break;
        }
        // Reached with the last letter read. A letter that takes a value gets the next word here;
        // a plain flag without an "=" passes through unchanged.
        takeValue(option, argument, i, arguments);
    }

    // A missing or unexpected value is reported ahead of unknown options, which are listed in the
    // order they were typed.
    std::string problem() const
    {
        if (!error.empty())
            return error;
        if (unknown.size() == 1)
            return "Unknown option '" + unknown.front() + "'.";
        if (unknown.size() > 1) {
            std::string names;
            for (const std::string& name : unknown)
                names += (names.empty() ? "" : ", ") + name;
            return "Unknown options: " + names + ".";
        }
        return {};
    }
};

// Two outputs of the run that would write one file, named as the user gave them.
std::string collisions(const RenderOptions& o)
{
    struct Writer {
        std::string file;
        const char* option;
    };
    // Maps each normalised output path to the first file and option that would write it.
    std::map<std::string, Writer> writer;
    for (std::size_t k = 0; k < o.objectsFiles.size(); ++k) {
        const std::string& file = o.objectsFiles[k];
        for (const auto& [output, option] : o.outputs()) {
            // Standard output has no path to compare; checkOutputs deals with two outputs going
            // there.
            if (!output->given() || output->standardOutput())
                continue;
            // Names are compared after expansion, as patterns that differ can still give the same
            // name. {n} counts from 1, hence k + 1.
            const std::string name = output->expand(file, k + 1);
            // Normalising makes "./a.png" and "a.png" one key. It works on the text alone, so the
            // files need not exist yet.
            const std::string key = std::filesystem::path(name).lexically_normal().string();
            // The first writer of a path stays in the map and is named first. With {name}.png, the
            // files a/x.txt and b/x.txt both give x.png, and the second one is reported against
            // the first.
            const auto [it, isNew] = writer.try_emplace(key, Writer{file, option});
            if (isNew)
                continue;
            // One run's two outputs in one file would leave only the later one.
            if (o.objectsFiles.size() == 1)
                return std::string(it->second.option) + " and " + option + " would both write '" + name + "'";
            return "'" + it->second.file + "' and '" + file + "' would both write '" + name + "'";
        }
    }
    return {};
}

// Checks what can be judged only once every option has been applied. The order decides which
// message the user sees when several rules are broken.
std::string checkOutputs(const RenderOptions& o)
{
    // Empty names are looked for in all outputs first, so that with several files an empty one is
    // not reported as a name without a pattern.
    for (const auto& [output, option] : o.outputs()) {
        if (output->given() && output->text().empty())
            return "an output file name is empty";
    }
    const char* toStandardOutput = nullptr;
    for (const auto& [output, option] : o.outputs()) {
        if (!output->given())
            continue;
        // A fixed name would be written once for each objects file, and each run would replace the
        // result of the one before.
        if (o.objectsFiles.size() > 1 && !output->isPattern())
            return std::to_string(o.objectsFiles.size()) + " objects files need a name pattern: " + option + " '" +
                   output->text() + "' has no {name} or {n}";
        if (output->standardOutput()) {
            if (toStandardOutput != nullptr)
                return std::string(toStandardOutput) + " - and " + option + " - would both write to standard output";
            toStandardOutput = option;
        }
    }
    if (!o.report && !o.png.given() && !o.npy.given() && !o.svg.given() && !o.potentialNpy.given())
        return "nothing to write: give -o, --npy, --svg, --potential-npy or --report";
    // The report is printed to standard output, where its text would mix with the bytes of the
    // picture or array.
    if (o.report && toStandardOutput != nullptr)
        return "--report and an output written to standard output (-) cannot go together";
    // Comes last because expanding every name for every file makes sense only after the names have
    // passed the simpler checks.
    return collisions(o);
}

} // namespace

std::string usageText()
{
    // A control's range and its value when not given: "MIN..MAX (INITIAL)".
    const auto stated = [](session::ControlRange r) { return rangeText(r) + " (" + std::to_string(r.initial) + ")"; };
    return "Usage: zorvane-render [OPTIONS] OBJECTS_FILE\n"
           "       zorvane-render [OPTIONS] OBJECTS_FILE... (output names as patterns)\n"
           "Loads objects files, computes their fields and draws them without windows.\n"
           "\n"
           "  --window X,Y         window sliders, each 1..500 (500,500)\n"
           "  --scheme 1|2         colour scheme: 1 = \"Kolor 1 / 2\" checked, 2 = unchecked (1)\n"
           "  --lux N              brightness limit, " + stated(session::kLux) + "\n"
           "  --mnoz N|max         brightness multiplier, " + rangeText(session::kMnoz) + ", or the slider's maximum\n"
           "                       after the computation (" + std::to_string(session::kMnoz.initial) + ")\n"
           "  --silatla N          direction channels' mid value, " + stated(session::kSilatla) + "\n"
           "  --kolornamin N       brightness at the weakest point, " + stated(session::kKolornamin) + "\n"
           "  --threads            also draw the threads\n"
           "  --skok N             thread step, " + stated(session::kSkokNitek) + "\n"
           "  --markers LIST       none, dots, names or dots,names (dots)\n"
           "  --field-lines N      draw field lines, N of them from the strongest object, 4..64\n"
           "  --equipotentials STEP|auto\n"
           "                       draw equipotentials every STEP of the potential (a positive\n"
           "                       number), or at 1, 2 or 5 times powers of ten spread over the\n"
           "                       picture, labelled (auto)\n"
           "  --positive-test-charge\n"
           "                       show every direction (field image, threads, field lines'\n"
           "                       arrows) as the force on a positive test charge, -F\n"
           "  --layer NAME         what the PNG and the SVG show: picture, or one layer alone\n"
           "                       on white: field, threads, fieldlines, equipotentials,\n"
           "                       markers (picture)\n"
           "  -o FILE              write the 500 x 500 picture as PNG; - is standard output\n"
           "  --npy FILE           write the grid as .npy: (501, 501, 3) '<f4', [column][row][x, y, z]\n"
           "  --svg FILE           write the picture as SVG 1.1, the lines as vector elements\n"
           "  --potential-npy FILE write the potential as .npy: (501, 501) '<f8', [column][row],\n"
           "                       NaN at the objects' cells and outside the window\n"
           "  --report             print the listing, the computed numbers and slider ranges\n"
           "                       (with several files, each after a line with the file's name)\n"
           "  --jobs N             use N threads, 1.." + std::to_string(pool::kMostThreads) + " (every processor the run may\n"
           "                       use, or ZORVANE_THREADS); the outputs are the same with any N\n"
           "  --examples           list the ready examples: file name, title and description,\n"
           "                       tab-separated, one a line\n"
           "  -h, --help           show this text\n"
           "  --version            show the version\n"
           "\n"
           "Output names may hold {name} (the objects file's name without folder and\n"
           "extension), {n} (its place in the list, from 1), {n:0W} ({n} with zeros to W\n"
           "digits), {{ and }}; with several files they must, e.g. -o frames/{n:04}.png.\n"
           "\n"
           "Exit status: 0 done, 1 a file could not be loaded, 2 bad usage,\n"
           "3 an output file could not be written; with several files the highest.\n";
}

ParsedArguments parseArguments(const std::vector<std::string>& arguments)
{
    ParsedArguments result;
    Words words;
    words.read(arguments);
    if (const std::string problem = words.problem(); !problem.empty()) {
        result.error = problem;
        return result;
    }
    if (words.last.contains(&kHelp)) {
        result.kind = ParsedArguments::Kind::Help;
        return result;
    }
    if (words.last.contains(&kVersion)) {
        result.kind = ParsedArguments::Kind::Version;
        return result;
    }
    if (words.last.contains(&kExamples)) {
        result.kind = ParsedArguments::Kind::Examples;
        return result;
    }

    RenderOptions& o = result.options;
    for (const Option& option : kOptions) {
        const auto given = words.last.find(&option);
        if (given == words.last.end())
            continue;
        if (std::string error = option.apply(displayName(option), given->second, o); !error.empty()) {
            result.error = std::move(error);
            return result;
        }
    }
    o.objectsFiles = std::move(words.files);
    if (o.objectsFiles.empty()) {
        result.error = "missing OBJECTS_FILE";
        return result;
    }
    if (std::string error = checkOutputs(o); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.kind = ParsedArguments::Kind::Run;
    return result;
}

} // namespace zorvane::cli
