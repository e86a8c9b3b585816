// Drawing speed: the field image of the full window on the in-memory surface, the
// threads, zorvane-render end to end in-process (load, compute, draw, PNG, report),
// and the PNG of W1's picture (examples/random500.txt) and of examples/1.txt with
// threads and names, at each compression level beside Qt's PNG writer (what
// zorvane-render used before), with the file's size as the counter "bytes".
#include "nullcontrols.h"

#include "cli/textmodule/qttextpainter.h"
#include "export/pngencoder.h"
#include "cli/rendercommand.h"
#include "field/compute.h"
#include "objects/loader.h"
#include "fieldlines/potentialgrid.h"
#include "fieldlines/sources.h"
#include "render/fieldimage.h"
#include "render/potentialmap.h"
#include "session/model.h"
#include "memorysurface.h"
#include "render/threads.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace {

using namespace zorvane;

using NoControls = bench::NullControls;

const std::string kOneTxt = std::string(ZORVANE_EXAMPLES_DIR) + "/1.txt";

// examples/1.txt computed over the full window, once.
const field::FieldState& computedExample()
{
    // The lambda runs on the first call and its result is kept for the whole process. The
    // benchmarks call this before their timing loops, so reading and computing the example stays
    // out of the measured time.
    static const std::unique_ptr<field::FieldState> state = [] {
        auto f = std::make_unique<field::FieldState>();
        objects::ObjectTable table;
        // A failed read ends the program; otherwise the benchmarks would time the drawing of a
        // field without its objects.
        if (!objects::readObjectsFile(kOneTxt, table).ok())
            std::abort();
        NoControls controls;
        field::compute(*f, table, {}, controls);
        return f;
    }();
    return *state;
}

// The field, the surface and the weights are made ahead of the loop, so an iteration times
// render::draw and the one pixel read after it.
void BM_DrawFullWindow(benchmark::State& state)
{
    const field::FieldState& f = computedExample();
    render::MemorySurface obraz(500, 500);
    NoControls controls;
    render::DrawSettings settings;
    settings.mnoz = 2000;
    const render::Weights weights = render::chooseScheme(true);
    for (auto _ : state) {
        render::draw(obraz, f, settings, weights, controls);
        // Reading one pixel and handing it to DoNotOptimize makes the drawing count as used, so
        // the compiler cannot drop it.
        benchmark::DoNotOptimize(obraz.raw(250, 250));
    }
    // Items are grid points, both ends included: 501 * 501 = 251001 per iteration, not the
    // surface's 250000 pixels.
    state.SetItemsProcessed(state.iterations() * 501 * 501);
}
BENCHMARK(BM_DrawFullWindow)->Unit(benchmark::kMillisecond);

void BM_DrawThreads(benchmark::State& state)
{
    // drawThreads gets a private copy, so the example shared with the other benchmark stays as
    // computed, whatever order they run in.
    auto f = std::make_unique<field::FieldState>(computedExample());
    render::MemorySurface nitki(500, 500);
    NoControls controls;
    for (auto _ : state) {
        render::drawThreads(nitki, *f, {.bndx = 500, .bndy = 500, .skok_nitek = 8}, controls);
        benchmark::DoNotOptimize(nitki.raw(250, 250));
    }
}
BENCHMARK(BM_DrawThreads)->Unit(benchmark::kMillisecond);

const std::string kRandom500 = std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt";

// What the potential map adds to "Rysuj" of 500 objects once the potential grid is
// made (for the equipotentials): its scale from the grid and the drawing.
void BM_DrawPotentialMap(benchmark::State& state)
{
    session::Model model;
    if (!objects::readObjectsFile(kRandom500, model.table).ok())
        std::abort();
    NoControls controls;
    field::compute(model.field, model.table, {}, controls);
    const fieldlines::Sources sources(model.table.inUse());
    const fieldlines::PotentialGrid grid = fieldlines::potentialGrid(sources, {500, 500});
    render::MemorySurface obraz(500, 500);
    for (auto _ : state) {
        model.potentialScale = render::potentialScale(grid);
        render::drawPotential(obraz, model.field, grid, sources, model.potentialScale, {}, controls);
        benchmark::DoNotOptimize(obraz.raw(250, 250));
    }
}
BENCHMARK(BM_DrawPotentialMap)->Unit(benchmark::kMillisecond);

// The same with the scheme's "Rysuj", for the difference.
void BM_DrawScheme500(benchmark::State& state)
{
    session::Model model;
    if (!objects::readObjectsFile(kRandom500, model.table).ok())
        std::abort();
    NoControls controls;
    field::compute(model.field, model.table, {}, controls);
    render::MemorySurface obraz(500, 500);
    const render::Weights weights = render::chooseScheme(true);
    for (auto _ : state) {
        render::draw(obraz, model.field, {}, weights, controls);
        benchmark::DoNotOptimize(obraz.raw(250, 250));
    }
}
BENCHMARK(BM_DrawScheme500)->Unit(benchmark::kMillisecond);

void BM_RenderCommandEndToEnd(benchmark::State& state)
{
    // Every iteration writes to this one name in the temporary folder, and the file is removed
    // once after the loop.
    const std::string png = (std::filesystem::temp_directory_path() / "zorvane-render-bench.png").string();
    const std::vector<std::string> arguments{"zorvane-render", "--report", "-o", png, kOneTxt};
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (cli::runRender(arguments, out, err) != cli::kDone)
            state.SkipWithError("zorvane-render failed");
    }
    std::filesystem::remove(png);
}
BENCHMARK(BM_RenderCommandEndToEnd)->Unit(benchmark::kMillisecond);

// The picture zorvane-render writes for `file` with `args`, read back.
const std::vector<std::uint32_t>& picture(const std::string& name, const std::vector<std::string>& args)
{
    // Pictures are cached by `name` alone; `args` is not part of the key, so a name must always
    // stand for the same argument list.
    static std::map<std::string, std::vector<std::uint32_t>> pictures;
    cli::useTextPainter(&cli::qtTextPainter());
    // A map does not move its elements on insertion, so references returned for earlier pictures
    // stay valid when another one is added.
    auto& pixels = pictures[name];
    if (pixels.empty()) {
        const std::string png = (std::filesystem::temp_directory_path() / "zorvane-render-bench-picture.png").string();
        std::vector<std::string> arguments = {"zorvane-render", "-o", png};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::ostringstream out;
        std::ostringstream err;
        if (cli::runRender(arguments, out, err) != cli::kDone)
            std::abort();
        // Format_RGB32 gives one 32-bit value per pixel, which lets each scan line be appended as
        // whole integers. A 500 x 500 picture becomes 250000 consecutive values, top row first.
        const QImage image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            pixels.insert(pixels.end(), line, line + image.width());
        }
        std::filesystem::remove(png);
    }
    return pixels;
}

const std::vector<std::uint32_t>& w1Picture()
{
    return picture("w1", {std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt"});
}

const std::vector<std::uint32_t>& namesPicture()
{
    return picture("names", {"--threads", "--skok", "16", "--markers", "dots,names", "--mnoz", "2000", kOneTxt});
}

// `pixels` must hold 500 * 500 values. The compression level is the benchmark's argument, read
// through range(0), and the reported size is that of the last iteration.
void pngLevel(benchmark::State& state, const std::vector<std::uint32_t>& pixels)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = exporting::encodePng(pixels.data(), 500, 500, static_cast<int>(state.range(0))).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}

void pngQt(benchmark::State& state, const std::vector<std::uint32_t>& pixels)
{
    // This constructor wraps the vector's memory without copying it, so `pixels` must outlive the
    // image. A row is 500 * 4 = 2000 bytes.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), 500, 500, 500 * 4, QImage::Format_RGB32);
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new array per iteration keeps the size that of one PNG and counts the buffer's growth
        // in the time.
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes = data.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_PngW1(benchmark::State& state)
{
    // The picture is an argument, so it is rendered or fetched from the cache before pngLevel
    // starts its loop.
    pngLevel(state, w1Picture());
}
// Each Arg registers a separate run, reported as level:1, level:2 and so on.
BENCHMARK(BM_PngW1)->Unit(benchmark::kMillisecond)->ArgName("level")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_PngW1QtWriter(benchmark::State& state)
{
    pngQt(state, w1Picture());
}
BENCHMARK(BM_PngW1QtWriter)->Unit(benchmark::kMillisecond);

void BM_PngNames(benchmark::State& state)
{
    pngLevel(state, namesPicture());
}
BENCHMARK(BM_PngNames)->Unit(benchmark::kMillisecond)->ArgName("level")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(6);

void BM_PngNamesQtWriter(benchmark::State& state)
{
    pngQt(state, namesPicture());
}
BENCHMARK(BM_PngNamesQtWriter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
