#include "session/options.h"

#include "field/fieldstate.h"
#include "platform/integer.h"
#include "pool/pool.h"
#include "session/equipotentialstep.h"

#include <filesystem>
#include <limits>
#include <map>

namespace zorvane::session {

namespace {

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
std::string rangeText(ControlRange r)
{
    return std::to_string(r.minimum) + ".." + std::to_string(r.maximum);
}

template <std::int32_t Settings::*Member, ControlRange Range>
std::string wholeNumber(std::string_view option, const std::string& value, Arguments& a)
{
    std::int32_t v = 0;
    if (!parseInt(value, v) || v < Range.minimum || v > Range.maximum)
        return badValue(value, option, "a whole number in " + rangeText(Range));
    a.settings.*Member = v;
    return {};
}

template <std::int32_t Settings::*Member>
std::string number(const Settings& s)
{
    return std::to_string(s.*Member);
}

template <bool Settings::*Member>
std::string flag(std::string_view, const std::string&, Arguments& a)
{
    a.settings.*Member = true;
    return {};
}

template <bool Settings::*Member>
std::string flagValue(const Settings& s)
{
    return s.*Member ? "1" : "0";
}

struct Choice {
    std::string_view value;
    void (*set)(Arguments&);
};

template <const auto& Choices, const std::string_view& Takes>
std::string oneOf(std::string_view option, const std::string& value, Arguments& a)
{
    for (const Choice& choice : Choices) {
        if (choice.value == value) {
            choice.set(a);
            return {};
        }
    }
    return badValue(value, option, Takes);
}

// "potential" leaves kolor_b as it is: the windows keep the check box's state
// beside the map, and so does the page's address.
constexpr std::array kSchemes{
    Choice{"1", [](Arguments& a) { a.settings.kolor_b = true, a.settings.potentialMap = false; }},
    Choice{"2", [](Arguments& a) { a.settings.kolor_b = false, a.settings.potentialMap = false; }},
    Choice{"potential", [](Arguments& a) { a.settings.potentialMap = true; }},
};
constexpr std::string_view kSchemesText = "1, 2 or potential";

constexpr std::array kMarkers{
    Choice{"none", [](Arguments& a) { a.settings.Kropki1 = a.settings.Nazwy1 = false; }},
    Choice{"dots", [](Arguments& a) { a.settings.Kropki1 = true, a.settings.Nazwy1 = false; }},
    Choice{"names", [](Arguments& a) { a.settings.Kropki1 = false, a.settings.Nazwy1 = true; }},
    Choice{"dots,names", [](Arguments& a) { a.settings.Kropki1 = a.settings.Nazwy1 = true; }},
    Choice{"names,dots", [](Arguments& a) { a.settings.Kropki1 = a.settings.Nazwy1 = true; }},
    Choice{"signed", [](Arguments& a) { a.settings.Kropki1 = a.settings.Nazwy1 = a.settings.signedCharges = true; }},
};
constexpr std::string_view kMarkersText = "none, dots, names, dots,names or signed";

constexpr std::array kLayers{
    Choice{"picture", [](Arguments& a) { a.layer = ShownLayer::picture; }},
    Choice{"field", [](Arguments& a) { a.layer = ShownLayer::field; }},
    Choice{"threads", [](Arguments& a) { a.layer = ShownLayer::threads; }},
    Choice{"fieldlines", [](Arguments& a) { a.layer = ShownLayer::fieldLines; }},
    Choice{"equipotentials", [](Arguments& a) { a.layer = ShownLayer::equipotentials; }},
    Choice{"markers", [](Arguments& a) { a.layer = ShownLayer::markers; }},
};
constexpr std::string_view kLayersText = "picture, field, threads, fieldlines, equipotentials or markers";

std::string window(std::string_view option, const std::string& value, Arguments& a)
{
    const auto comma = value.find(',');
    const std::string_view text(value);
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), x) || !parseInt(text.substr(comma + 1), y) ||
        x < kWindow.minimum || x > kWindow.maximum || y < kWindow.minimum || y > kWindow.maximum)
        return badValue(value, option, "X,Y, each a whole number in " + rangeText(kWindow));
    a.settings.bndx = x;
    a.settings.bndy = y;
    return {};
}

std::string windowValue(const Settings& s)
{
    return std::to_string(s.bndx) + ',' + std::to_string(s.bndy);
}

std::string schemeValue(const Settings& s)
{
    return s.potentialMap ? "potential" : s.kolor_b ? "1" : "2";
}

// Any position the slider can take: its maximum is the computation's, and a larger
// value is lowered to it as the slider lowers its position.
std::string mnoz(std::string_view option, const std::string& value, Arguments& a)
{
    if (value == "max") {
        a.settings.mnozMax = true;
        return {};
    }
    std::int32_t v = 0;
    if (!parseInt(value, v) || v < kMnoz.minimum)
        return badValue(value, option, "a whole number, " + std::to_string(kMnoz.minimum) + " or more, or max");
    a.settings.mnoz = v;
    return {};
}

std::string mnozValue(const Settings& s)
{
    return s.mnozMax ? "max" : std::to_string(s.mnoz);
}

std::string markersValue(const Settings& s)
{
    if (s.signedCharges)
        return "signed";
    return s.Kropki1 && s.Nazwy1 ? "dots,names" : s.Kropki1 ? "dots" : s.Nazwy1 ? "names" : "none";
}

std::string fieldLines(std::string_view option, const std::string& value, Arguments& a)
{
    if (std::string error = wholeNumber<&Settings::ile_linii, kIleLinii>(option, value, a); !error.empty())
        return error;
    a.settings.linie_pola = true;
    return {};
}

std::string fieldLinesValue(const Settings& s)
{
    return s.linie_pola ? std::to_string(s.ile_linii) : std::string();
}

// A step in the C locale's notation ("0.5", "2e-3"), whatever the user's locale.
std::string equipotentials(std::string_view option, const std::string& value, Arguments& a)
{
    if (value == "auto") {
        a.settings.ekwipot = true;
        a.settings.krok_ekwi.clear();
        return {};
    }
    if (!parseEquipotentialStep(value))
        return badValue(value, option, std::string(kStepExpected) + " or auto");
    a.settings.ekwipot = true;
    a.settings.krok_ekwi = value;
    return {};
}

std::string equipotentialsValue(const Settings& s)
{
    return !s.ekwipot ? std::string() : s.krok_ekwi.empty() ? std::string("auto") : s.krok_ekwi;
}

template <const auto& Choices, const std::string_view& Takes>
std::string layer(std::string_view option, const std::string& value, Arguments& a)
{
    return oneOf<Choices, Takes>(option, value, a);
}

template <OutputName Arguments::*Member>
std::string outputName(std::string_view option, const std::string& value, Arguments& a)
{
    return OutputName::parse(value, option, a.*Member);
}

constexpr ControlRange kJobs{1, pool::kMostThreads, 1};

std::string jobs(std::string_view option, const std::string& value, Arguments& a)
{
    std::int32_t n = 0;
    if (!parseInt(value, n) || n < kJobs.minimum || n > kJobs.maximum)
        return badValue(value, option, "a whole number in " + rangeText(kJobs));
    a.jobs = n;
    return {};
}

std::string report(std::string_view, const std::string&, Arguments& a)
{
    a.report = true;
    return {};
}

// "X,Y", a cell of the picture; each one given adds a curve, up to the most a
// picture holds.
template <std::vector<fieldlines::PlacedPoint> Settings::*Member>
std::string through(std::string_view option, const std::string& value, Arguments& a)
{
    const auto comma = value.find(',');
    const std::string_view text(value);
    std::int32_t x = 0;
    std::int32_t y = 0;
    constexpr std::int32_t kLast = field::kPictureSize - 1;
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), x) || !parseInt(text.substr(comma + 1), y))
        return badValue(value, option, "X,Y, a cell of the picture, each a whole number in 0.." + std::to_string(kLast));
    if (x < 0 || y < 0 || x > kLast || y > kLast)
        return badValue(value, option,
                        "a cell of the picture: X,Y off it; each is a whole number in 0.." + std::to_string(kLast));
    std::vector<fieldlines::PlacedPoint>& points = a.settings.*Member;
    if (points.size() >= fieldlines::kMostPlacedCurves)
        return std::string(option) + " is given more than " + std::to_string(fieldlines::kMostPlacedCurves) +
               " times: a picture holds at most " + std::to_string(fieldlines::kMostPlacedCurves) + " such curves";
    points.push_back({x, y});
    return {};
}

std::string legend(std::string_view, const std::string&, Arguments& a)
{
    a.legend = true;
    return {};
}

std::string nothing(std::string_view, const std::string&, Arguments&)
{
    return {};
}

const std::array kOptions{
    Option{.controls = "bndx bndy",
           .longName = "window",
           .key = "window",
           .valueName = "X,Y",
           .range = kWindow,
           .label = "Okno (X, Y)",
           .help = "window sliders, each {range} ({default})",
           .apply = window,
           .format = windowValue},
    Option{.controls = "kolor_b",
           .longName = "scheme",
           .key = "scheme",
           .valueName = "1|2|potential",
           .choices = "1 2 potential",
           .label = "Kolor 1 / 2",
           .help = "colour scheme: 1 = \"Kolor 1 / 2\" checked, 2 = unchecked,\n"
                   "potential = \"Mapa potencjału\", the potential on a\n"
                   "cool-warm map, 0 grey, positive red, negative blue ({default})",
           .apply = oneOf<kSchemes, kSchemesText>,
           .format = schemeValue},
    Option{.controls = "lux",
           .longName = "lux",
           .key = "lux",
           .valueName = "N",
           .range = kLux,
           .label = "Granica naśw. pola",
           .help = "brightness limit, {range} ({default})",
           .apply = wholeNumber<&Settings::lux, kLux>,
           .format = number<&Settings::lux>},
    Option{.controls = "mnoz",
           .longName = "mnoz",
           .key = "mnoz",
           .valueName = "N|max",
           .range = kMnoz,
           .choices = "max",
           .label = "Mnożnik naśw. pola",
           .help = "brightness multiplier, from 0 up to the slider's maximum\n"
                   "after the computation ({range} before it); a larger N is\n"
                   "lowered to that maximum, and max takes it ({default})",
           .apply = mnoz,
           .format = mnozValue},
    Option{.controls = "silatla",
           .longName = "silatla",
           .key = "silatla",
           .valueName = "N",
           .range = kSilatla,
           .label = "Naświetlenie tła",
           .help = "direction channels' mid value, {range} ({default})",
           .apply = wholeNumber<&Settings::silatla, kSilatla>,
           .format = number<&Settings::silatla>},
    Option{.controls = "kolornamin",
           .longName = "kolornamin",
           .key = "kolornamin",
           .valueName = "N",
           .range = kKolornamin,
           .label = "Kolor w najsłabszym miejscu",
           .help = "brightness at the weakest point, {range} ({default})",
           .apply = wholeNumber<&Settings::kolornamin, kKolornamin>,
           .format = number<&Settings::kolornamin>},
    Option{.controls = "nitki_ch",
           .longName = "threads",
           .key = "threads",
           .label = "Pokaż nitki auto.",
           .help = "also draw the threads",
           .apply = flag<&Settings::nitki_ch>,
           .format = flagValue<&Settings::nitki_ch>},
    Option{.controls = "skok_nitek",
           .longName = "skok",
           .key = "skok",
           .valueName = "N",
           .range = kSkokNitek,
           .label = "Skok nitek",
           .help = "thread step, {range} ({default})",
           .apply = wholeNumber<&Settings::skok_nitek, kSkokNitek>,
           .format = number<&Settings::skok_nitek>},
    Option{.controls = "Kropki1 Nazwy1",
           .longName = "markers",
           .key = "markers",
           .valueName = "LIST",
           .choices = "none dots names dots,names signed",
           .label = "Pokaż obiekty...",
           .help = "none, dots, names, dots,names or signed: a disc per object\n"
                   "coloured by the sign of C (red +, blue -), its radius growing\n"
                   "with |C|, and the names beside the discs ({default})",
           .apply = oneOf<kMarkers, kMarkersText>,
           .format = markersValue},
    Option{.controls = "linie_pola ile_linii",
           .longName = "field-lines",
           .key = "field-lines",
           .valueName = "N",
           .range = kIleLinii,
           .label = "Linie pola",
           .hint = "Linie obiektu o największym |C|",
           .help = "draw field lines, N of them from the strongest object, {range}",
           .apply = fieldLines,
           .format = fieldLinesValue},
    Option{.controls = "ekwipot krok_ekwi",
           .longName = "equipotentials",
           .key = "equipotentials",
           .valueName = "STEP|auto",
           .choices = "auto",
           .label = "Ekwipotencjalne",
           .hint = "Krok potencjału między liniami (puste: automatyczny)",
           .help = "draw equipotentials every STEP of the potential (a positive\n"
                   "number), or at 1, 2 or 5 times powers of ten spread over the\n"
                   "picture, labelled (auto)",
           .apply = equipotentials,
           .format = equipotentialsValue},
    Option{.longName = "equipotential-through",
           .valueName = "X,Y",
           .help = "draw the equipotential through the cell X,Y, labelled with its\n"
                   "potential; may be given up to 64 times",
           .apply = through<&Settings::equipotentialsThrough>,
           .repeatable = true},
    Option{.longName = "field-line-through",
           .valueName = "X,Y",
           .help = "draw the field line through the cell X,Y, both ways to where\n"
                   "it ends; may be given up to 64 times",
           .apply = through<&Settings::fieldLinesThrough>,
           .repeatable = true},
    Option{.controls = "dodatni_v",
           .longName = "positive-test-charge",
           .key = "positive-test-charge",
           .label = "Ładunek próbny dodatni",
           .help = "show every direction (field image, threads, field lines'\n"
                   "arrows) as the force on a positive test charge, -F",
           .apply = flag<&Settings::positiveTestCharge>,
           .format = flagValue<&Settings::positiveTestCharge>},
    Option{.longName = "layer",
           .valueName = "NAME",
           .choices = "picture field threads fieldlines equipotentials markers",
           .help = "what the PNG and the SVG show: picture, or one layer alone\n"
                   "on white: field, threads, fieldlines, equipotentials,\n"
                   "markers (picture)",
           .apply = layer<kLayers, kLayersText>},
    Option{.shortName = "o",
           .valueName = "FILE",
           .help = "write the 500 x 500 picture as PNG; - is standard output",
           .apply = outputName<&Arguments::png>},
    Option{.longName = "npy",
           .valueName = "FILE",
           .help = "write the grid as .npy: (501, 501, 3) '<f4', [column][row][x, y, z]",
           .apply = outputName<&Arguments::npy>},
    Option{.longName = "svg",
           .valueName = "FILE",
           .help = "write the picture as SVG 1.1, the lines as vector elements",
           .apply = outputName<&Arguments::svg>},
    Option{.longName = "potential-npy",
           .valueName = "FILE",
           .help = "write the potential as .npy: (501, 501) '<f8', [column][row],\n"
                   "NaN at the objects' cells and outside the window",
           .apply = outputName<&Arguments::potentialNpy>},
    Option{.longName = "legend",
           .help = "with --scheme potential, the map's legend with its values in\n"
                   "the PNG's and the SVG's top right corner",
           .apply = legend},
    Option{.longName = "report",
           .help = "print the listing, the computed numbers and slider ranges\n"
                   "(with several files, each after a line with the file's name)",
           .apply = report},
    Option{.longName = "jobs",
           .valueName = "N",
           .range = kJobs,
           .help = "use N threads, {range} (every processor the run may\n"
                   "use, or ZORVANE_THREADS); the outputs are the same with any N",
           .apply = jobs},
    Option{.longName = "examples",
           .help = "list the ready examples: file name, title and description,\n"
                   "tab-separated, one a line",
           .apply = nothing},
    Option{.longName = "help", .shortName = "h", .help = "show this text", .apply = nothing},
    Option{.longName = "version", .help = "show the version", .apply = nothing},
    // Of the windows alone.
    Option{.controls = "poziom_step", .range = kPoziomStep, .label = "Mnożnik wsk. nat. pola"},
};
const Option& kExamples = kOptions[kOptions.size() - 4];
const Option& kHelp = kOptions[kOptions.size() - 3];
const Option& kVersion = kOptions[kOptions.size() - 2];

std::string displayName(const Option& option)
{
    return option.longName.empty() ? "-" + std::string(option.shortName) : "--" + std::string(option.longName);
}

// Length of the UTF-8 character that starts with `lead`, so that run-together
// short options are taken a character at a time.
std::size_t characterLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The words of the command line sorted into options with their values and files;
// `known` says which options there are.
struct Words {
    explicit Words(bool (*isKnown)(const Option&)) : known(isKnown) {}

    bool (*known)(const Option&);
    std::map<const Option*, std::string> last; // every option given, with its last value
    std::map<const Option*, std::vector<std::string>> every; // a repeatable one's values, in order
    std::vector<std::string> files;
    std::vector<std::string> unknown;
    std::string error; // a missing or unexpected value; the last one found

    void found(std::string_view name, const Option*& option)
    {
        option = findOption(name);
        if (option != nullptr && !known(*option))
            option = nullptr;
        if (option == nullptr)
            unknown.emplace_back(name);
        else
            last.try_emplace(option);
    }

    void give(const Option* option, std::string value)
    {
        if (option->repeatable)
            every[option].push_back(value);
        last[option] = std::move(value);
    }

    // The value of `option` after an "=" in `argument`, or in the next argument.
    void takeValue(const Option* option, const std::string& argument, std::size_t& i,
                   const std::vector<std::string>& arguments)
    {
        if (option == nullptr)
            return;
        const auto assign = argument.find('=');
        if (option->valueName.empty()) {
            if (assign != std::string::npos)
                error = "Unexpected value after '" + argument.substr(0, assign) + "'.";
        } else if (assign != std::string::npos) {
            give(option, argument.substr(assign + 1));
        } else if (i + 1 < arguments.size()) {
            give(option, arguments[++i]);
        } else {
            error = "Missing value after '" + argument + "'.";
        }
    }

    void read(const std::vector<std::string>& arguments)
    {
        bool onlyFiles = false;
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (onlyFiles || argument == "-" || !argument.starts_with('-')) {
                files.push_back(argument);
            } else if (argument == "--") {
                onlyFiles = true;
            } else if (argument.starts_with("--")) {
                const Option* option = nullptr;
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
            if (option == nullptr)
                continue;
            if (!option->valueName.empty()) {
                if (pos < argument.size()) {
                    give(option, argument.substr(argument[pos] == '=' ? pos + 1 : pos));
                    return;
                }
                break;
            }
            if (pos < argument.size() && argument[pos] == '=')
                break;
        }
        takeValue(option, argument, i, arguments);
    }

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

    // Applies the options given, in the table's order; the first error.
    std::string apply(Arguments& a) const
    {
        for (const Option& option : kOptions) {
            const auto given = last.find(&option);
            if (given == last.end())
                continue;
            if (option.repeatable) {
                for (const std::string& value : every.at(&option))
                    if (std::string message = option.apply(displayName(option), value, a); !message.empty())
                        return message;
                continue;
            }
            if (std::string message = option.apply(displayName(option), given->second, a); !message.empty())
                return message;
        }
        return {};
    }
};

// Two outputs of the run that would write one file, named as the user gave them.
std::string collisions(const Arguments& a)
{
    struct Writer {
        std::string file;
        const char* option;
    };
    std::map<std::string, Writer> writer;
    for (std::size_t k = 0; k < a.objectsFiles.size(); ++k) {
        const std::string& file = a.objectsFiles[k];
        for (const auto& [output, option] : a.outputs()) {
            if (!output->given() || output->standardOutput())
                continue;
            const std::string name = output->expand(file, k + 1);
            const std::string key = std::filesystem::path(name).lexically_normal().string();
            const auto [it, isNew] = writer.try_emplace(key, Writer{file, option});
            if (isNew)
                continue;
            // One run's two outputs in one file would leave only the later one.
            if (a.objectsFiles.size() == 1)
                return std::string(it->second.option) + " and " + option + " would both write '" + name + "'";
            return "'" + it->second.file + "' and '" + file + "' would both write '" + name + "'";
        }
    }
    return {};
}

std::string checkOutputs(const Arguments& a)
{
    for (const auto& [output, option] : a.outputs()) {
        if (output->given() && output->text().empty())
            return "an output file name is empty";
    }
    const char* toStandardOutput = nullptr;
    for (const auto& [output, option] : a.outputs()) {
        if (!output->given())
            continue;
        if (a.objectsFiles.size() > 1 && !output->isPattern())
            return std::to_string(a.objectsFiles.size()) + " objects files need a name pattern: " + option + " '" +
                   output->text() + "' has no {name} or {n}";
        if (output->standardOutput()) {
            if (toStandardOutput != nullptr)
                return std::string(toStandardOutput) + " - and " + option + " - would both write to standard output";
            toStandardOutput = option;
        }
    }
    if (!a.report && !a.png.given() && !a.npy.given() && !a.svg.given() && !a.potentialNpy.given())
        return "nothing to write: give -o, --npy, --svg, --potential-npy or --report";
    if (a.report && toStandardOutput != nullptr)
        return "--report and an output written to standard output (-) cannot go together";
    return collisions(a);
}

// An option's --help text with its range and default filled in.
std::string helpText(const Option& option)
{
    std::string text(option.help);
    const auto replace = [&text](std::string_view field, const std::string& value) {
        if (const auto at = text.find(field); at != std::string::npos)
            text.replace(at, field.size(), value);
    };
    if (option.range)
        replace("{range}", rangeText(*option.range));
    if (option.format != nullptr)
        replace("{default}", option.format(Settings{}));
    return text;
}

} // namespace

std::span<const Option> options()
{
    return kOptions;
}

const Option* findOption(std::string_view name)
{
    if (name.empty())
        return nullptr;
    for (const Option& option : kOptions) {
        if (option.apply != nullptr && (option.shortName == name || option.longName == name))
            return &option;
    }
    return nullptr;
}

fieldlines::OverlaySettings Settings::overlays(bool fieldLines, bool equipotentials, bool& valid) const
{
    fieldlines::OverlaySettings settings;
    settings.fieldLines = fieldLines;
    settings.lines.n = ile_linii;
    settings.equipotentials = equipotentials;
    settings.equipotentialsThrough = equipotentialsThrough;
    settings.fieldLinesThrough = fieldLinesThrough;
    valid = true;
    if (!krok_ekwi.empty()) {
        // Either decimal separator: the box's users write their locale's.
        settings.levels.step = parseEquipotentialStep(krok_ekwi, true);
        valid = settings.levels.step.has_value();
    }
    return settings;
}

std::string usageText()
{
    std::string text = "Usage: zorvane-render [OPTIONS] OBJECTS_FILE\n"
                       "       zorvane-render [OPTIONS] OBJECTS_FILE... (output names as patterns)\n"
                       "Loads objects files, computes their fields and draws them without windows.\n"
                       "\n";
    // "  --option VALUE" in a column of 21, the text after it or, for a longer one,
    // on the lines below.
    constexpr std::size_t kColumn = 21;
    const std::string indent(2 + kColumn, ' ');
    for (const Option& option : kOptions) {
        if (option.apply == nullptr)
            continue;
        std::string head;
        if (!option.shortName.empty())
            head = "-" + std::string(option.shortName) + (option.longName.empty() ? "" : ", ");
        if (!option.longName.empty())
            head += "--" + std::string(option.longName);
        if (!option.valueName.empty())
            head += " " + std::string(option.valueName);
        text += "  " + head;
        if (head.size() < kColumn)
            text += std::string(kColumn - head.size(), ' ');
        else
            text += "\n" + indent;
        const std::string help = helpText(option);
        for (const char c : help)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += '\n';
    }
    return text +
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
    Words words([](const Option&) { return true; });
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

    Arguments& a = result.arguments;
    if (std::string error = words.apply(a); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    a.objectsFiles = std::move(words.files);
    if (a.objectsFiles.empty()) {
        result.error = "missing OBJECTS_FILE";
        return result;
    }
    if (std::string error = checkOutputs(a); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    result.kind = ParsedArguments::Kind::Run;
    return result;
}

std::string parseSettings(const std::vector<std::string>& arguments, Settings& settings)
{
    std::vector<std::string> words{"settings"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    Words read([](const Option& option) { return !option.key.empty(); });
    read.read(words);
    if (std::string problem = read.problem(); !problem.empty())
        return problem;
    // A value without its option: what the page sends is options alone.
    if (!read.files.empty())
        return "Unknown option '" + read.files.front() + "'.";
    Arguments a;
    if (std::string error = read.apply(a); !error.empty())
        return error;
    settings = std::move(a.settings);
    return {};
}

} // namespace zorvane::session
