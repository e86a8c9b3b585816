// zorvane-render's field lines and equipotentials: the layers and where the picture
// shows them, the SVG picture read back with an XML parser, the potential as .npy,
// and the report's lines for them.
#include "export/npywriter.h"
#include "cli/rendercommand.h"
#include "field/compute.h"
#include "fieldlines/overlays.h"
#include "objects/loader.h"
#include "recordingcontrols.h"
#include "memorysurface.h"
#include "render/overlaydrawing.h"
#include "render/threads.h"
#include "inprocess.h"
#include "scratchdir.h"
#include "svgreader.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

namespace zorvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::readAll;

const std::string kExamples = ZORVANE_EXAMPLES_DIR;
// Strings in one file are built in the order of their declaration, so kExamples has to stay above
// the two names made from it.
const std::string kDipole = kExamples + "/dipole.txt";
const std::string kQuadrupole = kExamples + "/quadrupole.txt";

// Packs a pixel with blue in the high byte and red in the low one, the order of the library's
// colour values, so the two can be compared directly. Pure red (255, 0, 0) gives 255 and pure blue
// gives 255 * 65536 = 16711680.
render::ColourValue at(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return qBlue(c) * 65536 + qGreen(c) * 256 + qRed(c);
}

// Runs the command with the output and the input file added after the options, and loads the
// result. Calls share one file name, but the returned image is held in memory, so a later call
// does not change it.
QImage picture(const std::vector<std::string>& options, const std::string& file, const ScratchDir& scratch)
{
    const std::string png = scratch.path("picture.png");
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-o", png, file});
    const Outcome r = runInProcess(args);
    EXPECT_EQ(r.status, kDone) << r.err;
    return QImage(QString::fromStdString(png));
}

// The overlays as the library makes them for a file, independently of the command.
fieldlines::Overlays overlaysOf(const std::string& file, const fieldlines::Window& window,
                                const fieldlines::OverlaySettings& settings)
{
    objects::ObjectTable table;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(objects::readObjectsFile(file, table).ok());
    fieldlines::Overlays overlays;
    EXPECT_TRUE(fieldlines::computeOverlays(table.inUse(), window, settings, overlays).ok());
    return overlays;
}

// The same request in two forms, for the library and for the command line: 12 lines, and an empty
// list of levels for "auto". Change them together, or the tests compare different drawings.
const fieldlines::OverlaySettings kBoth{.fieldLines = true, .lines = {.n = 12}, .equipotentials = true, .levels = {}};
const std::vector<std::string> kBothOptions = {"--field-lines", "12", "--equipotentials", "auto"};

// Takes the first list by value, so the shared option lists stay unchanged, and nests so that a
// test can build a command line from several parts.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RenderOverlays, LayersAloneAreTheLibrarysDrawing)
{
    // Over a smaller window, so that the overlays are seen to follow the computation's.
    const ScratchDir scratch;
    const std::vector<std::string> options = with(kBothOptions, {"--window", "420,330"});
    const fieldlines::Overlays overlays = overlaysOf(kQuadrupole, {420, 330}, kBoth);
    // With few or no lines the comparison below could pass on nearly blank pictures.
    ASSERT_GT(overlays.fieldLines.size(), 20u);
    ASSERT_GT(overlays.equipotentials.lines.size(), 10u);
    // These surfaces have the size of the whole picture, not of the 420 by 330 window, since the
    // PNGs are compared with them pixel by pixel.
    render::MemorySurface lines(500, 500);
    render::drawFieldLines(lines, overlays.fieldLines);
    render::MemorySurface levels(500, 500);
    render::drawEquipotentials(levels, overlays.equipotentials.lines);

    const QImage linesPng = picture(with(options, {"--layer", "fieldlines"}), kQuadrupole, scratch);
    const QImage levelsPng = picture(with(options, {"--layer", "equipotentials"}), kQuadrupole, scratch);
    ASSERT_EQ(linesPng.size(), QSize(500, 500));
    ASSERT_EQ(levelsPng.size(), QSize(500, 500));
    // Differences are counted over the 250000 pixels and checked once at the end, so a wrong layer
    // gives one failure instead of thousands.
    int differ = 0;
    int drawn = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            differ += at(linesPng, x, y) != lines.pixel(x, y);
            differ += at(levelsPng, x, y) != levels.pixel(x, y);
            drawn += lines.pixel(x, y) != render::kWhite;
        }
    }
    EXPECT_EQ(differ, 0);
    // Shows that the equality above was not reached on white surfaces.
    EXPECT_GT(drawn, 2000);

    // Not asked for, a layer is white, as the threads' layer is without --threads.
    const QImage none = picture({"--layer", "fieldlines", "--equipotentials", "auto"}, kQuadrupole, scratch);
    // The equipotentials were asked for in this run but the field lines were not, so one colour in
    // the layer would mean that the layers mix.
    int coloured = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x)
            coloured += at(none, x, y) != render::kWhite;
    }
    EXPECT_EQ(coloured, 0);
}

TEST(RenderOverlays, PictureShowsThemBetweenTheThreadsAndTheMarkers)
{
    const ScratchDir scratch;
    // Threads and markers are both on, so the overlays have something below them and something
    // above them.
    const std::vector<std::string> base = {"--threads", "--skok", "20", "--markers", "dots,names", "--mnoz", "max"};
    const QImage without = picture(base, kDipole, scratch);
    // The whole picture and its single layers come from the same options, so the loop can rebuild
    // the picture from the layers and compare.
    const QImage overlaid = picture(with(base, kBothOptions), kDipole, scratch);
    const QImage lines = picture(with(base, with(kBothOptions, {"--layer", "fieldlines"})), kDipole, scratch);
    const QImage levels = picture(with(base, with(kBothOptions, {"--layer", "equipotentials"})), kDipole, scratch);
    const QImage markers = picture(with(base, {"--layer", "markers"}), kDipole, scratch);
    int changed = 0;
    int underMarkers = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            // The layers' white is see-through; the markers lie on top.
            render::ColourValue expected = at(without, x, y);
            // The order of the tests is the stacking order from the top: marker, equipotential,
            // field line, then the picture without overlays. Where a level crosses a field line
            // the level's colour is expected. Where a marker covers a line the pixel stays as it
            // was without overlays, and underMarkers counts it.
            if (at(markers, x, y) != render::kWhite)
                underMarkers += at(lines, x, y) != render::kWhite;
            else if (at(levels, x, y) != render::kWhite)
                expected = render::kEquipotentialColour;
            else if (at(lines, x, y) != render::kWhite)
                expected = render::kFieldLineColour;
            // ASSERT stops at the first wrong pixel, whose position is printed.
            ASSERT_EQ(at(overlaid, x, y), expected) << x << "," << y;
            changed += expected != at(without, x, y);
        }
    }
    // Without this the loop would also pass if neither picture had overlays.
    EXPECT_GT(changed, 3000);
    EXPECT_GT(underMarkers, 0); // the lines end on the objects, under their dots
}

TEST(RenderOverlays, SvgHoldsItsContract)
{
    const ScratchDir scratch;
    const std::string svgFile = scratch.path("picture.svg");
    const std::string pngFile = scratch.path("field.png");
    const std::vector<std::string> common = with(kBothOptions, {"--window", "400,300", "--threads", "--skok", "25",
                                                                "--markers", "dots,names", "--mnoz", "max"});
    // The two runs differ in the output and the layer alone, so the PNG can later stand as the
    // reference for the image embedded in the SVG.
    ASSERT_EQ(runInProcess(with(common, {"--svg", svgFile, kDipole})).status, kDone);
    ASSERT_EQ(runInProcess(with(common, {"--layer", "field", "-o", pngFile, kDipole})).status, kDone);
    const fieldlines::Overlays overlays = overlaysOf(kDipole, {400, 300}, kBoth);

    const testing::Parsed doc = testing::parseXml(readAll(svgFile));
    ASSERT_TRUE(doc.ok) << doc.error;
    // Elements are listed in document order, so the first is the root.
    const testing::Element& root = doc.elements.front();
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root.attributes.at("version"), "1.1");
    EXPECT_EQ(root.attributes.at("viewBox"), "0 0 500 500");

    std::vector<std::string> order; // the kinds of element, each at its first place
    std::size_t fieldLines = 0;
    std::size_t levels = 0;
    std::size_t arrowheads = 0;
    std::size_t texts = 0;
    std::size_t threads = 0;
    QImage image;
    // Records a kind when it is first met, so the list shows where the groups begin however many
    // elements they hold.
    const auto note = [&](const std::string& kind) {
        if (std::find(order.begin(), order.end(), kind) == order.end())
            order.push_back(kind);
    };
    // One pass over the document, where plain elements are told by name and the overlays by class.
    // Lines and levels are matched to the library's lists by position, so their order in the SVG
    // is checked too.
    for (const testing::Element& e : doc.elements) {
        if (e.name == "image") {
            note("image");
            const std::string& href = e.attributes.at("xlink:href");
            const std::string prefix = "data:image/png;base64,";
            // Searching backwards from position 0 can match nowhere but at the start, so this
            // tests for a prefix.
            ASSERT_EQ(href.rfind(prefix, 0), 0u);
            const std::string png = testing::fromBase64(std::string_view(href).substr(prefix.size()));
            ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())));
        } else if (e.name == "line") {
            note("thread");
            ++threads;
        } else if (e.hasClass("field-line")) {
            note("field-line");
            // Checked before the index is used and raised, so an extra element fails here instead
            // of reading past the list.
            ASSERT_LT(fieldLines, overlays.fieldLines.size());
            const auto got = testing::points(e.attributes.at("points"));
            const auto& want = overlays.fieldLines[fieldLines++].points;
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t p = 0; p < got.size(); ++p) {
                // The tolerance is half a unit of the fourth decimal and a little more: 12.34567
                // written as 12.3457 is off by 0.00003 and passes.
                EXPECT_NEAR(got[p].x, want[p].x, 5.001e-5);
                EXPECT_NEAR(got[p].y, want[p].y, 5.001e-5);
            }
        } else if (e.hasClass("arrowhead")) {
            // Arrowheads are counted but not noted in the order; their total is compared with the
            // library's below.
            ++arrowheads;
        } else if (e.hasClass("equipotential")) {
            note("equipotential");
            ASSERT_LT(levels, overlays.equipotentials.lines.size());
            const fieldlines::Equipotential& want = overlays.equipotentials.lines[levels++];
            char level[64];
            // Seventeen significant digits bring back the same double when read, so the text must
            // match exactly: 0.5 stays "0.5", while 0.1 becomes "0.10000000000000001".
            std::snprintf(level, sizeof level, "%.17g", want.level);
            EXPECT_EQ(e.attributes.at("data-level"), level);
            EXPECT_EQ(testing::points(e.attributes.at("points")).size(), want.points.size());
        } else if (e.name == "text") {
            note("text");
            ++texts;
        }
    }
    // The check in the loop catches surplus elements; this and the next line catch missing ones.
    EXPECT_EQ(fieldLines, overlays.fieldLines.size());
    EXPECT_EQ(levels, overlays.equipotentials.lines.size());
    std::size_t arrows = 0;
    for (const fieldlines::FieldLine& line : overlays.fieldLines)
        arrows += line.arrows.size();
    EXPECT_EQ(arrowheads, arrows);
    EXPECT_EQ(texts, 2u);
    // The thread count is worked out anew from the field, with the window and the step of 25 that
    // the command line used.
    auto grid = std::make_unique<field::FieldState>();
    {
        objects::ObjectTable table;
        ASSERT_TRUE(objects::readObjectsFile(kDipole, table).ok());
        testing::RecordingControls controls;
        field::compute(*grid, table, {.bndx = 400, .bndy = 300}, controls);
    }
    EXPECT_EQ(threads, render::threadStrokes(*grid, 25).size());
    EXPECT_GT(threads, 150u);
    // SVG paints later elements over earlier ones, so this order is also the stacking: the field
    // at the bottom and the names on top.
    EXPECT_EQ(order, (std::vector<std::string>{"image", "thread", "field-line", "equipotential", "text"}));

    // The field image as the picture shows it: white cells, here outside the window,
    // show the window's background.
    ASSERT_EQ(image.size(), QSize(500, 500));
    const QImage field(QString::fromStdString(pngFile));
    // Two corners of the window and two cells inside it. Column 400 and row 300 still belong to a
    // window of 400,300.
    for (const auto& [x, y] : {std::pair{0, 0}, {400, 300}, {123, 45}, {200, 250}}) {
        EXPECT_EQ(at(image, x, y), at(field, x, y)) << x << "," << y;
    }
    // One column past the window the field layer is white, while the image in the SVG has the
    // background colour in the same cell.
    EXPECT_EQ(at(field, 401, 0), render::kWhite);
    EXPECT_EQ(at(image, 401, 0), render::kButtonFace);
    EXPECT_EQ(at(image, 0, 301), render::kButtonFace);
}

TEST(RenderOverlays, SvgShowsWhatItsLayerShows)
{
    const ScratchDir scratch;
    struct Case {
        std::vector<std::string> options;
        std::string background;
        std::vector<std::string> kinds; // element names and classes that appear
    };
    // The full picture stands on grey and a single layer on white. A "rect" in a list means one
    // after the background's, and appears in the two cases with --threads.
    const std::vector<Case> cases = {
        // Without the overlays the picture has none of their elements.
        {{"--threads"}, "#f0f0f0", {"image", "line", "rect"}},
        {with(kBothOptions, {"--layer", "fieldlines"}), "#ffffff", {"field-line", "arrowhead"}},
        {with(kBothOptions, {"--layer", "equipotentials"}), "#ffffff", {"equipotential"}},
        {with(kBothOptions, {"--layer", "field"}), "#ffffff", {"image"}},
        {with(kBothOptions, {"--layer", "markers", "--markers", "names"}), "#ffffff", {"text"}},
        {{"--layer", "threads", "--threads"}, "#ffffff", {"line", "rect"}},
    };
    for (const Case& c : cases) {
        const std::string file = scratch.path("layer.svg");
        ASSERT_EQ(runInProcess(with(c.options, {"--svg", file, kDipole})).status, kDone);
        const testing::Parsed doc = testing::parseXml(readAll(file));
        ASSERT_TRUE(doc.ok) << doc.error;
        std::set<std::string> kinds;
        std::string background;
        for (const testing::Element& e : doc.elements) {
            if (e.name == "svg" || e.name == "g")
                continue;
            // The first rect is taken as the background and left out of the kinds; later ones are
            // counted.
            if (background.empty() && e.name == "rect") {
                background = e.attributes.at("fill");
                continue;
            }
            // The class wins over the element name, so overlays appear as "field-line" or
            // "equipotential" whatever shape carries them. The set drops repeats: presence is
            // tested here, not number.
            const auto cls = e.attributes.find("class");
            kinds.insert(cls != e.attributes.end() ? cls->second : e.name);
        }
        EXPECT_EQ(background, c.background) << c.options.back();
        EXPECT_EQ(kinds, std::set<std::string>(c.kinds.begin(), c.kinds.end())) << c.options.back();
    }
}

// The reference value: the sum of charge over distance, taken in long double so that its own
// rounding stays far below the test's tolerance. A charge of 5 at (3, 3) adds 5 / 5 = 1 at column
// 6, row 7. The cell of an object itself would divide by zero, so callers pass other cells.
double potentialAt(const objects::ObjectTable& table, int column, int row)
{
    long double phi = 0;
    for (const objects::Tobiekt& o : table.inUse())
        phi += static_cast<long double>(o.c) / std::hypot(static_cast<long double>(o.x - column),
                                                         static_cast<long double>(o.y - row));
    return static_cast<double>(phi);
}

TEST(RenderOverlays, PotentialNpy)
{
    const ScratchDir scratch;
    const std::string file = scratch.path("phi.npy");
    const Outcome r = runInProcess({"--window", "400,300", "--potential-npy", file, kQuadrupole});
    ASSERT_EQ(r.status, kDone) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string bytes = readAll(file);
    const std::string header = exporting::potentialNpyHeader();
    // Columns and rows run from 0 to 500 whatever the window, so the data is 501 * 501 * 8 =
    // 2008008 bytes after the header.
    ASSERT_EQ(bytes.size(), header.size() + 501u * 501u * 8u);
    // The .npy format pads its header so that the data starts at a multiple of 64 bytes.
    EXPECT_EQ(header.size() % 64, 0u);
    EXPECT_EQ(bytes.substr(0, 10), header.substr(0, 10));
    EXPECT_EQ(bytes.compare(0, header.size(), header), 0);
    EXPECT_NE(header.find("{'descr': '<f8', 'fortran_order': False, 'shape': (501, 501), }"), std::string::npos);
    // The column is the first index and the row runs fastest, as 'fortran_order': False with this
    // shape means. Column 2, row 3 is value 2 * 501 + 3 = 1005, which starts 8040 bytes after the
    // header. The bytes are copied because the buffer need not be aligned for a double, and they
    // are read in the machine's own order, which must be little-endian to match '<f8'.
    const auto value = [&](int column, int row) {
        double v = 0;
        std::memcpy(&v, bytes.data() + header.size() + (static_cast<std::size_t>(column) * 501 + row) * 8, 8);
        return v;
    };
    objects::ObjectTable table;
    ASSERT_TRUE(objects::readObjectsFile(kQuadrupole, table).ok());
    // The potential has no finite value on a charge, and the file says so with NaN instead of
    // infinity.
    for (const objects::Tobiekt& o : table.inUse())
        EXPECT_TRUE(std::isnan(value(o.x, o.y))) << o.x << "," << o.y;
    // Beyond the right edge, below the bottom edge, the far corner, and the first cell past both
    // edges.
    for (const auto& [column, row] : {std::pair{401, 0}, {0, 301}, {500, 500}, {401, 301}})
        EXPECT_TRUE(std::isnan(value(column, row))) << column << "," << row << " lies outside the window";
    // The first two are opposite corners of the window, so its last column and row must hold
    // values.
    for (const auto& [column, row] : {std::pair{0, 0}, {400, 300}, {176, 175}, {250, 17}, {13, 250}})
        EXPECT_NEAR(value(column, row), potentialAt(table, column, row), 1e-12) << column << "," << row;
    // An exact comparison is right here: the charges lie at equal distances and their terms cancel
    // without a rounding remainder.
    EXPECT_EQ(value(250, 250), 0.0) << "the quadrupole's centre";
}

TEST(RenderOverlays, ReportGainsTheirLinesOnlyWhenAsked)
{
    // The report without overlays is the base, and the later ones must be this text with lines
    // added at its end.
    const Outcome plain = runInProcess({"--report", kDipole});
    ASSERT_EQ(plain.status, kDone);
    // Writing the potential draws no overlay: the report stays as it was.
    const ScratchDir scratch;
    EXPECT_EQ(runInProcess({"--report", "--potential-npy", scratch.path("phi.npy"), kDipole}).out, plain.out);

    const fieldlines::Overlays overlays = overlaysOf(kDipole, {}, kBoth);
    const fieldlines::Equipotentials& e = overlays.equipotentials;
    // The expected report below has the step 0.5 written out, so a change of the automatic step
    // should stop the test here. The range must be symmetric because the dipole's charges are
    // opposite.
    ASSERT_EQ(e.step, 0.5);
    ASSERT_EQ(-e.low, e.high);
    // Finds the shortest text that reads back as the same double, the form the report uses. For
    // 2.5 one digit gives "2", which differs, and two give "2.5". Seventeen digits suffice for a
    // finite number, so the last return is left for NaN, which equals nothing.
    const auto shortest = [](double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        // Fewer digits when they read back the same.
        for (int digits = 1; digits <= 17; ++digits) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
            if (std::strtod(shorter, nullptr) == v)
                return std::string(shorter);
        }
        return std::string(buffer);
    };
    const Outcome both = runInProcess(with({"--report"}, with(kBothOptions, {kDipole})));
    ASSERT_EQ(both.status, kDone) << both.err;
    EXPECT_EQ(both.out, plain.out + "linie_pola: " + std::to_string(overlays.fieldLines.size()) +
                            "\nekwipotencjalne: " + std::to_string(e.lines.size()) + "\nkrok_phi: 0.5\nzakres_phi: " +
                            shortest(e.low) + ".." + shortest(e.high) + "\n");

    // Without equipotentials the report gains the line count alone, with no step or range.
    const Outcome lines = runInProcess({"--report", "--field-lines", "12", kDipole});
    EXPECT_EQ(lines.out, plain.out + "linie_pola: " + std::to_string(overlays.fieldLines.size()) + "\n");

    // No cell 10 pixels from every object: nothing to draw, and the report says so.
    const std::string crowded = scratch.write("crowded.txt", "a\n3\n3\n5\n//End\n");
    // The one object lies at (3, 3), and the farthest cell of the window, (8, 8), is about 7.07
    // pixels away, less than 10. The run still succeeds, with a count and a step of 0 and "brak"
    // for the range.
    const Outcome none = runInProcess({"--report", "--equipotentials", "0.25", "--window", "8,8", crowded});
    ASSERT_EQ(none.status, kDone) << none.err;
    EXPECT_NE(none.out.find("\nekwipotencjalne: 0\nkrok_phi: 0\nzakres_phi: brak\n"), std::string::npos) << none.out;
}

TEST(RenderOverlays, StepTooFineForTheFileIsItsUsageError)
{
    const ScratchDir scratch;
    // Whether a step is too fine depends on the potentials in the file, so this usage error comes
    // after reading it, yet before the picture or the report is written.
    const Outcome r = runInProcess({"--equipotentials", "1e-7", "-o", scratch.path("never.png"), "--report", kDipole});
    EXPECT_EQ(r.status, kBadUsage);
    EXPECT_EQ(r.out, "");
    // Just the start of the message is fixed, as what follows depends on the file.
    EXPECT_EQ(r.err.rfind("zorvane-render: --equipotentials: The equipotential step 1e-07 gives ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(scratch.path("never.png")));

    // Among several files only that file fails.
    const Outcome batch = runInProcess({"--equipotentials", "0.001", "-o", scratch.path("{name}.png"), kDipole,
                              scratch.write("weak.txt", "a\n100\n100\n1\nb\n400\n400\n-1\n//End\n")});
    // One failed file decides the status of the whole run, even though the other was drawn. With
    // several files the message begins with the file's name in place of the program's.
    EXPECT_EQ(batch.status, kBadUsage);
    EXPECT_EQ(batch.err.rfind(kDipole + ": --equipotentials: The equipotential step 0.001 gives ", 0), 0u) << batch.err;
    EXPECT_FALSE(fs::exists(scratch.path("dipole.png")));
    // The same step of 0.001 is accepted for charges of 1 and -1, so the limit is judged for the
    // file and not for the option.
    EXPECT_TRUE(fs::exists(scratch.path("weak.png")));
}

TEST(RenderOverlays, StandardOutputAndPatterns)
{
    const ScratchDir scratch;
    const std::vector<std::string> options = with(kBothOptions, {"--markers", "dots,names"});
    ASSERT_EQ(runInProcess(with(options, {"--svg", scratch.path("one.svg"), kDipole})).status, kDone);
    // Standard output must carry the bytes of the file and nothing else, so it is compared with
    // the run above.
    const Outcome dash = runInProcess(with(options, {"--svg", "-", kDipole}));
    ASSERT_EQ(dash.status, kDone) << dash.err;
    EXPECT_TRUE(dash.out == readAll(scratch.path("one.svg")));

    ASSERT_EQ(runInProcess({"--potential-npy", scratch.path("one.npy"), kQuadrupole}).status, kDone);
    const Outcome npy = runInProcess({"--potential-npy", "-", kQuadrupole});
    ASSERT_EQ(npy.status, kDone) << npy.err;
    EXPECT_TRUE(npy.out == readAll(scratch.path("one.npy")));

    // Several files: every output named by its pattern, each as a run of its own.
    fs::create_directory(scratch.dir() / "out");
    // {name} becomes the input's name without folder and extension, and {n:02} its place in the
    // list, counted from 1 with two digits: the quadrupole is 01 and the dipole 02.
    const Outcome batch = runInProcess(with(options, {"--svg", scratch.path("out/{name}.svg"), "--potential-npy",
                                            scratch.path("out/{n:02}.npy"), kQuadrupole, kDipole}));
    ASSERT_EQ(batch.status, kDone) << batch.err;
    // The dipole comes second here, so equality with its single run shows that nothing carries
    // over from the file before.
    EXPECT_TRUE(readAll(scratch.path("out/dipole.svg")) == readAll(scratch.path("one.svg")));
    // The single run had no overlays and this one has, so drawing them must not alter the
    // potential written.
    EXPECT_TRUE(readAll(scratch.path("out/01.npy")) == readAll(scratch.path("one.npy")));
    EXPECT_TRUE(fs::exists(scratch.path("out/quadrupole.svg")));
    EXPECT_TRUE(fs::exists(scratch.path("out/02.npy")));
}

} // namespace
} // namespace zorvane::cli
