// Drawing speed: the field image of the full window on the in-memory surface, the
// threads, and zorvane-render end to end (load, compute, draw, PNG, report).
#include "cli/rendercommand.h"
#include "field/compute.h"
#include "objects/loader.h"
#include "render/fieldimage.h"
#include "render/memorysurface.h"
#include "render/threads.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

using namespace zorvane;

using NoControls = platform::NullControls;

const std::string kOneTxt = std::string(ZORVANE_EXAMPLES_DIR) + "/1.txt";

// examples/1.txt computed over the full window, once.
const field::FieldState& computedExample()
{
    static const std::unique_ptr<field::FieldState> state = [] {
        auto f = std::make_unique<field::FieldState>();
        objects::ObjectTable table;
        if (!objects::readObjectsFile(kOneTxt, table).ok())
            std::abort();
        NoControls controls;
        field::compute(*f, table, {}, controls);
        return f;
    }();
    return *state;
}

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
        benchmark::DoNotOptimize(obraz.raw(250, 250));
    }
    state.SetItemsProcessed(state.iterations() * 501 * 501);
}
BENCHMARK(BM_DrawFullWindow)->Unit(benchmark::kMillisecond);

void BM_DrawThreads(benchmark::State& state)
{
    auto f = std::make_unique<field::FieldState>(computedExample());
    render::MemorySurface nitki(500, 500);
    NoControls controls;
    for (auto _ : state) {
        render::drawThreads(nitki, *f, {.bndx = 500, .bndy = 500, .skok_nitek = 8}, controls);
        benchmark::DoNotOptimize(nitki.raw(250, 250));
    }
}
BENCHMARK(BM_DrawThreads)->Unit(benchmark::kMillisecond);

void BM_RenderCommandEndToEnd(benchmark::State& state)
{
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

} // namespace

BENCHMARK_MAIN();
