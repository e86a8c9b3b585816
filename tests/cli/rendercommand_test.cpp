#include "cli/rendercommand.h"

#include "export/npywriter.h"
#include "field/compute.h"
#include "objects/examples.h"
#include "objects/loader.h"
#include "recordingcontrols.h"
#include "inprocess.h"
#include "renderprocess.h"
#include "scratchdir.h"
#include "render/fieldimage.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace zorvane::cli {
namespace {

namespace fs = std::filesystem;

const std::string kExamples = ZORVANE_EXAMPLES_DIR;
// Holds two opposite charges, +10 at (150, 250) and -10 at (350, 250). Many pixel and cell
// positions below depend on those places.
const std::string kOneTxt = kExamples + "/1.txt";

// getline drops the newline and yields no extra empty line after a final one, so "a\nb\n" and
// "a\nb" both give two lines. Tests that care about the last newline compare the whole text
// instead.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Nine significant digits are enough to tell any two different finite floats apart, so equal text
// means the report printed exactly the computed value. %g also drops trailing zeros.
std::string g9(float v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

using Scratch = testing::ScratchDir;

// The same computation the command line runs, done here directly.
struct Expected {
    objects::ObjectTable table;
    // Kept on the heap because the grid alone is 501 * 501 cells of 12 bytes, about 3 MB, which is
    // too much to put casually on a test's stack.
    std::unique_ptr<field::FieldState> field = std::make_unique<field::FieldState>();
    testing::RecordingControls controls;

    explicit Expected(const std::string& file, field::ComputeSettings settings = {})
    {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
        // does not allow that. After a failed load the computation still runs, on whatever the
        // table holds.
        EXPECT_TRUE(objects::readObjectsFile(file, table).ok());
        field::compute(*field, table, settings, controls);
    }
    // Column first, then row, as in the grid itself. There is no range check, so both indices must
    // stay within 0..500.
    const field::Twektor& cell(int i, int j) const
    {
        return field->pole[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
};

// Packs a pixel with red in the lowest byte, the order of ColourValue, whereas QRgb keeps blue
// there. Pure red gives 255, pure blue 16711680 and yellow 65535.
render::ColourValue at(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return qBlue(c) * 65536 + qGreen(c) * 256 + qRed(c);
}

TEST(RenderCommand, ReportForTheTwoObjectExample)
{
    const Outcome run = runInProcess({"--report", kOneTxt});
    ASSERT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.err, "");

    const Expected e(kOneTxt);
    // Beside the plus object both charges pull the same way: at (151, 250) the magnitude is 10 +
    // 10 / 199^2, about 10.00025. The report thus has to show more digits than a round 10 would
    // need.
    ASSERT_GT(e.field->nat_max, 10.0f);
    const std::vector<std::string> expected = {
        "Nazwa: plus X: 150 Y: 250 C: 10",
        "Nazwa: minus X: 350 Y: 250 C: -10",
        "Licz (500, 500)",
        "nat_max: " + g9(e.field->nat_max),
        "nat_min: " + g9(e.field->nat_min),
        "skala: " + g9(e.field->skala),
        "mnoz: 0.." + std::to_string(e.controls.maxima.at(platform::Control::mnoz)),
        "poziom_step: 1.." + std::to_string(e.controls.maxima.at(platform::Control::poziom_step)),
        "Main: 3012012  Obiekty: 134000  Suma: 3146012",
    };
    // Compares the complete list, so a missing, extra or reordered line fails as well as a wrong
    // value.
    EXPECT_EQ(lines(run.out), expected);
    EXPECT_EQ(g9(25.0f), "25");
}

TEST(RenderCommand, ReportDecodesNamesAndFollowsTheWindow)
{
    const Scratch scratch;
    // "Łódź" in Windows-1250, then the same name in UTF-8.
    const std::string file =
        scratch.write("names.txt", "\xA3\xF3\x64\x9F\n10\n20\n5\n\xC5\x81\xC3\xB3\x64\xC5\xBA\n30\n40\n-5\n//End\n");
    const Outcome run = runInProcess({"--report", "--window", "40,7", file});
    ASSERT_EQ(run.status, kDone) << run.err;
    const std::vector<std::string> got = lines(run.out);
    // Stops the test before the indexing below could run past the end of a short report.
    ASSERT_GE(got.size(), 3u);
    // The letter d is spelled \x64 because a plain d straight after \xB3 would be read as one more
    // hex digit of that escape.
    EXPECT_EQ(got[0], "Nazwa: \xC5\x81\xC3\xB3\x64\xC5\xBA X: 10 Y: 20 C: 5");
    EXPECT_EQ(got[1], "Nazwa: \xC5\x81\xC3\xB3\x64\xC5\xBA X: 30 Y: 40 C: -5");
    // The window is given as its last column and row, not as a count, and the caption repeats it
    // unchanged.
    EXPECT_EQ(got[2], "Licz (40, 7)");
}

TEST(RenderCommand, LoadFailuresShowTheErrorBoxTextAlone)
{
    const Scratch scratch;
    struct Case {
        std::string file;
        std::string err;
    };
    // Each file breaks in a different way: absent, a number with a trailing space, and a letter
    // where a number belongs. The offending text is quoted back exactly, space included.
    const std::vector<Case> cases = {
        {scratch.path("missing.txt"), "File not found.\n"},
        {scratch.write("bad.txt", "a\n12 \n3\n4\n//End\n"), "'12 ' is not a valid integer value.\n"},
        // "ą" in Windows-1250, shown in UTF-8
        {scratch.write("letter.txt", "a\n1\n\xB9\n4\n//End\n"), "'\xC4\x85' is not a valid integer value.\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = runInProcess({"--report", "-o", scratch.path("never.png"), c.file});
        EXPECT_EQ(run.status, kLoadFailed);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // The output option is present on purpose: a failed load must end the run before any
        // picture file is created.
        EXPECT_FALSE(fs::exists(scratch.path("never.png")));
    }
}

TEST(RenderCommand, UsageErrorsNameTheOptionOrValue)
{
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"--lux", "256", kOneTxt}, "--lux"},
        {{"--lux", "-1", kOneTxt}, "--lux"},
        {{"--lux", "12x", kOneTxt}, "'12x'"},
        // Any position the slider can take after the computation: from 0 up.
        {{"--mnoz", "-1", kOneTxt}, "--mnoz"},
        {{"--mnoz", "2147483648", kOneTxt}, "--mnoz"},
        {{"--mnoz", "maximum", kOneTxt}, "'maximum'"},
        {{"--silatla", "0", kOneTxt}, "--silatla"},
        {{"--kolornamin", "91", kOneTxt}, "--kolornamin"},
        {{"--skok", "4", kOneTxt}, "--skok"},
        {{"--window", "0,5", kOneTxt}, "--window"},
        {{"--window", "500,501", kOneTxt}, "--window"},
        {{"--window", "5", kOneTxt}, "--window"},
        {{"--window", "5,5,5", kOneTxt}, "--window"},
        {{"--scheme", "3", kOneTxt}, "--scheme"},
        {{"--markers", "dots,stars", kOneTxt}, "--markers"},
        {{"--layer", "nitki", kOneTxt}, "--layer"},
        {{"--layer", "lines", kOneTxt}, "fieldlines, equipotentials"},
        {{"--field-lines", "3", kOneTxt}, "bad value '3': --field-lines takes a whole number in 4..64"},
        {{"--field-lines", "65", kOneTxt}, "--field-lines"},
        {{"--field-lines", "16.0", kOneTxt}, "'16.0'"},
        {{"--field-lines", kOneTxt}, "--field-lines takes"}, // the file was taken as N
        {{"--equipotentials", "0", kOneTxt},
         "bad value '0': --equipotentials takes a positive number (the step between levels) or auto"},
        {{"--equipotentials", "-0.5", kOneTxt}, "'-0.5'"},
        {{"--equipotentials", "0,5", kOneTxt}, "'0,5'"}, // a decimal comma, whatever the locale
        {{"--equipotentials", "nan", kOneTxt}, "'nan'"},
        {{"--equipotentials", "inf", kOneTxt}, "'inf'"},
        {{"--equipotentials", "1e999", kOneTxt}, "'1e999'"},
        {{"--equipotentials", " 1", kOneTxt}, "' 1'"},
        {{"--equipotentials", "", kOneTxt}, "--equipotentials"},
        {{"--equipotentials", "AUTO", kOneTxt}, "'AUTO'"},
        {{"--jobs", "0", "--report", kOneTxt}, "bad value '0': --jobs takes a whole number in 1..256"},
        {{"--jobs", "257", "--report", kOneTxt}, "--jobs"},
        {{"--jobs", "two", "--report", kOneTxt}, "'two'"},
        {{"--svg=", kOneTxt}, "an output file name is empty"},
        {{"--potential-npy", "", kOneTxt}, "an output file name is empty"},
        {{"--frobnicate", kOneTxt}, "frobnicate"},
        {{"--lux"}, "lux"},
        {{}, "OBJECTS_FILE"},
        // A run that writes nothing would do nothing.
        {{kOneTxt}, "give -o, --npy, --svg, --potential-npy or --report"},
        {{"--threads", "--field-lines", "16", kOneTxt}, "give -o, --npy, --svg, --potential-npy or --report"},
    };
    for (const Case& c : cases) {
        const Outcome run = runInProcess(c.args);
        EXPECT_EQ(run.status, kBadUsage) << c.named;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(RenderCommand, HelpAndVersion)
{
    const Outcome version = runInProcess({"--version"});
    EXPECT_EQ(version.status, kDone);
    EXPECT_EQ(version.out, "zorvane-render 1.6.1.0\n");
    const Outcome help = runInProcess({"--help"});
    EXPECT_EQ(help.status, kDone);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test
    // that does not scan the rest of the help.
    EXPECT_EQ(help.out.rfind("Usage: zorvane-render [OPTIONS] OBJECTS_FILE\n", 0), 0u);
}

// The catalogue as the command line lists it: every line names a file of the
// examples folder that draws without error, and every file there is listed, with
// both languages' texts on one line each.
TEST(RenderCommand, ExamplesListTheFolder)
{
    const Outcome listed = runInProcess({"--examples"});
    ASSERT_EQ(listed.status, kDone);
    EXPECT_EQ(listed.err, "");
    std::set<std::string> named;
    for (const std::string& line : lines(listed.out)) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 3u) << line;
        EXPECT_FALSE(fields[1].empty() || fields[2].empty()) << line;
        named.insert(fields[0]);
        const Outcome drawn = runInProcess({"--report", kExamples + "/" + fields[0]});
        EXPECT_EQ(drawn.status, kDone) << fields[0] << ": " << drawn.err;
    }
    EXPECT_GE(named.size(), 12u);
    std::set<std::string> inFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(kExamples))
        inFolder.insert(entry.path().filename().string());
    EXPECT_EQ(named, inFolder);
    for (const objects::Example& example : objects::examples()) {
        for (std::string_view text : {example.polish.title, example.polish.description, example.english.title,
                                      example.english.description}) {
            EXPECT_FALSE(text.empty()) << example.file;
            EXPECT_EQ(text.find_first_of("\t\r\n"), std::string_view::npos) << example.file << ": " << text;
        }
    }
}

TEST(RenderCommand, PngAndNpyReadBack)
{
    const Scratch scratch;
    const std::string png = scratch.path("picture.png");
    const std::string npy = scratch.path("grid.npy");
    // Threads, markers and both output files are asked for in one run, so the picture has every
    // layer while the grid file must still hold the plain field values.
    const Outcome run = runInProcess({"--threads", "--markers", "dots", "--mnoz", "3", "-o", png, "--npy", npy, kOneTxt});
    ASSERT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out, ""); // no report asked for

    const Expected e(kOneTxt);
    QImage image(QString::fromStdString(png));
    // The picture has 500 pixels a side but the grid 501 cells, so column and row 500 never reach
    // the image. These are ASSERTs because the pixel reads below rely on the size.
    ASSERT_EQ(image.width(), 500);
    ASSERT_EQ(image.height(), 500);
    render::DrawSettings settings;
    settings.mnoz = 3;
    const render::Weights scheme1 = render::chooseScheme(true);
    EXPECT_EQ(at(image, 150, 250), render::kYellow); // the dot covers the object's cell
    // No thread or marker covers this pixel, so the field colour itself shows. The settings must
    // repeat the --mnoz 3 of the run.
    EXPECT_EQ(at(image, 6, 4), render::shown(render::cellColour(e.cell(6, 4), settings, scheme1)));
    EXPECT_EQ(at(image, 0, 0), render::kYellow); // a thread starts at every lattice point
    EXPECT_EQ(at(image, 499, 499), render::shown(render::cellColour(e.cell(499, 499), settings, scheme1)));

    std::ifstream in(npy, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = exporting::npyHeader();
    // Three 4-byte floats for each of 501 * 501 cells make 3012012 bytes after the header.
    ASSERT_EQ(bytes.size(), header.size() + 501u * 501u * 3u * 4u);
    EXPECT_EQ(header.size() % 64, 0u);
    // The length is passed because the text ends in a zero byte, which the plain C string
    // constructor would drop, leaving 7 bytes.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
    EXPECT_NE(bytes.find("'descr': '<f4', 'fortran_order': False, 'shape': (501, 501, 3)"), std::string::npos);
    EXPECT_EQ(bytes[header.size() - 1], '\n');
    // The column is the slowest index, then the row, then x, y, z. Cell (150, 250) component 2
    // lies (75400 * 3 + 2) * 4 = 904808 bytes after the header. The bytes are copied without
    // swapping, so the host must be little-endian like the '<f4' data.
    const auto value = [&](int column, int row, int component) {
        float f = 0;
        const std::size_t offset = header.size() + ((static_cast<std::size_t>(column) * 501 + row) * 3 + component) * 4;
        std::memcpy(&f, bytes.data() + offset, 4);
        return f;
    };
    EXPECT_EQ(value(150, 250, 2), 10.0f); // z at the object
    EXPECT_EQ(value(151, 250, 0), e.cell(151, 250).x);
    EXPECT_EQ(value(7, 300, 1), e.cell(7, 300).y);
    // The last cell is in the grid file although it lies outside the picture, so the array is not
    // cut to the image size.
    EXPECT_EQ(value(500, 500, 2), e.cell(500, 500).z);
    EXPECT_GT(value(500, 500, 2), 0.0f);
}

TEST(RenderCommand, LayersAloneOnWhite)
{
    const Scratch scratch;
    const std::string png = scratch.path("layer.png");
    // Marks a pixel that is not compared. A packed colour lies in 0..16777215, so -1 cannot be
    // confused with one.
    constexpr render::ColourValue kAny = -1;
    const Expected e(kOneTxt);
    const auto scheme2 = [&](int i, int j) {
        return render::shown(render::cellColour(e.cell(i, j), {}, render::chooseScheme(false)));
    };
    struct Case {
        std::vector<std::string> options;
        // The three probes are an object's cell, a cell no thread or marker touches, and a lattice
        // point where a thread starts.
        render::ColourValue at150x250, at6x4, at0x0;
    };
    // The last case asks for threads and leaves the default markers on, yet expects bare field
    // colours at all three probes: selecting one layer leaves the others out.
    const std::vector<Case> cases = {
        {{"--layer", "threads"}, render::kWhite, render::kWhite, render::kWhite}, // no --threads: empty
        {{"--layer", "threads", "--threads"}, kAny, render::kWhite, render::kYellow},
        {{"--layer", "markers"}, render::kYellow, render::kWhite, render::kWhite},
        {{"--layer", "markers", "--markers", "none"}, render::kWhite, render::kWhite, render::kWhite},
        {{"--layer", "field", "--scheme", "2", "--threads"}, scheme2(150, 250), scheme2(6, 4), scheme2(0, 0)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", png, kOneTxt});
        // Every case writes the same file, so a failed run must stop the test; otherwise the
        // previous case's picture would be read.
        ASSERT_EQ(runInProcess(args).status, kDone);
        const QImage image(QString::fromStdString(png));
        if (c.at150x250 != kAny) {
            EXPECT_EQ(at(image, 150, 250), c.at150x250) << c.options.size();
        }
        EXPECT_EQ(at(image, 6, 4), c.at6x4) << c.options.size();
        EXPECT_EQ(at(image, 0, 0), c.at0x0) << c.options.size();
    }
}

TEST(RenderCommand, PictureShowsTheBackgroundWhereNothingWasDrawn)
{
    const Scratch scratch;
    const std::string png = scratch.path("small.png");
    ASSERT_EQ(runInProcess({"--window", "20,30", "--markers", "none", "-o", png, kOneTxt}).status, kDone);
    const QImage image(QString::fromStdString(png));
    // The window covers columns 0..20 and rows 0..30 inclusive, so 21 and 31 are the first
    // positions outside it and (20, 30) is the last one drawn.
    EXPECT_EQ(at(image, 21, 0), render::kButtonFace);
    EXPECT_EQ(at(image, 0, 31), render::kButtonFace);
    EXPECT_NE(at(image, 20, 30), render::kButtonFace);
}

TEST(RenderCommand, MnozFollowsTheSliderAfterTheComputation)
{
    // One strong object: the weakest cell, the far corner, has magnitude about
    // 100000 / 600^2, so the computation lowers the maximum of mnoz well below 10000.
    const Scratch scratch;
    const std::string file = scratch.write("strong.txt", "big\n499\n499\n100000\n//End\n");
    const std::string png = scratch.path("mnoz.png");
    const Expected e(file);
    const std::int32_t maximum = e.controls.maxima.at(platform::Control::mnoz);
    // Both limits protect the cases below: 20 must be reachable and 9000 must be too high. Cell
    // (0, 0) is 499 away on each axis, giving 100000 / 498002, about 0.2; the maximum is 20 over
    // that, about 100.
    ASSERT_GT(maximum, 20);
    ASSERT_LT(maximum, 1000);

    struct Case {
        std::string mnoz;
        std::int32_t position;
    };
    // A request above the computed maximum ends at the maximum, the same place as "max", while 20
    // is used as given.
    for (const Case& c : {Case{"9000", maximum}, Case{"max", maximum}, Case{"20", 20}}) {
        const Outcome run = runInProcess({"--report", "--mnoz", c.mnoz, "--layer", "field", "-o", png, file});
        ASSERT_EQ(run.status, kDone) << run.err;
        // The leading newline ties the match to the start of a line. The reported range stays the
        // same whichever position was asked for.
        EXPECT_NE(run.out.find("\nmnoz: 0.." + std::to_string(maximum) + "\n"), std::string::npos);
        render::DrawSettings settings;
        settings.mnoz = c.position;
        const QImage image(QString::fromStdString(png));
        EXPECT_EQ(at(image, 0, 0), render::shown(render::cellColour(e.cell(0, 0), settings, render::chooseScheme(true))))
            << c.mnoz;
    }
}

// Statuses are written as plain numbers here, not as the named constants, because the numbers are
// what calling scripts see.
TEST(RenderExecutable, ExitStatusesAndStreams)
{
    const Scratch scratch;
    const QString one = QString::fromStdString(kOneTxt);

    const Outcome version = runExecutable({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zorvane-render 1.6.1.0\n");

    // The second argument removes QT_QPA_PLATFORM from the child's environment, so the program has
    // to start without being told which platform plugin to use.
    const Outcome report = runExecutable({QStringLiteral("--report"), one}, true);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out.rfind("Nazwa: plus X: 150 Y: 250 C: 10\nNazwa: minus X: 350 Y: 250 C: -10\nLicz (500, 500)\n", 0),
              0u);

    const Outcome missing = runExecutable({QStringLiteral("-o"), QString::fromStdString(scratch.path("never.png")),
                                           QString::fromStdString(scratch.path("nothing.txt"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "File not found.\n");
    EXPECT_EQ(missing.out, "");

    const Outcome usage = runExecutable({QStringLiteral("--lux"), QStringLiteral("999"), one});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("--lux"), std::string::npos);

    const std::string png = scratch.path("names.png");
    const Outcome names = runExecutable({QStringLiteral("--markers"), QStringLiteral("dots,names"), QStringLiteral("--layer"),
                                     QStringLiteral("markers"), QStringLiteral("-o"),
                                     QString::fromStdString(png), one},
                                    true);
    ASSERT_EQ(names.status, 0) << names.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(500, 500));
    // The name "plus" lies right of and below its dot, lime letters in a white box.
    int lime = 0;
    int white = 0;
    for (int y = 253; y < 253 + 11; ++y) {
        for (int x = 153; x < 153 + 20; ++x) {
            // Each comparison adds 0 or 1. Pixels are counted over a 20 by 11 area starting 3
            // right of and 3 below the object at (150, 250), since exact letter shapes depend on
            // the font.
            lime += at(image, x, y) == render::kLime;
            white += at(image, x, y) == render::kWhite;
        }
    }
    EXPECT_GT(lime, 10);
    EXPECT_GT(white, 10);
}

} // namespace
} // namespace zorvane::cli
