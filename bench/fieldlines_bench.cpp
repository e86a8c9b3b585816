// The overlays' speed: field lines (N = 16) and equipotentials (automatic step) over
// the full window, for examples/random500.txt's first 10 objects and for all 500,
// with their parts side by side: the potential grid alone (recomputed into one grid,
// and as a new grid each time), the level lines from a ready grid, both overlays as
// a computation makes them (computeOverlays: one pass over the sources for the
// field's and the potential's grids, the two overlays traced side by side), and for
// 500 objects the field lines with every source summed directly instead of the far
// ones from the grid.
#include "fieldlines/equipotentials.h"
#include "fieldlines/fieldlines.h"
#include "fieldlines/fieldmodel.h"
#include "fieldlines/overlays.h"
#include "fieldlines/potentialgrid.h"
#include "workloads.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zorvane;
using bench::randomObjects;

// The first state.range(0) objects.
fieldlines::Sources sourcesFor(const benchmark::State& state)
{
    const objects::ObjectTable& table = randomObjects();
    return fieldlines::Sources(table.inUse().first(static_cast<std::size_t>(state.range(0))));
}

void fieldLines(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    fieldlines::prepareGrids();
    std::size_t points = 0;
    for (auto _ : state) {
        const auto lines = fieldlines::traceFieldLines(sources, {}, {.n = 16});
        points = 0;
        for (const auto& line : lines)
            points += line.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}

// The model alone (its far-field grid and the blocks' lists), without tracing: the
// field lines' time less this is the tracing's.
void fieldModel(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    fieldlines::prepareGrids();
    for (auto _ : state) {
        const fieldlines::FieldModel model(sources, {});
        benchmark::DoNotOptimize(&model);
    }
}

void fieldLinesDirect(benchmark::State& state)
{
    fieldlines::FieldModel::forceDirect(true);
    fieldLines(state);
    fieldlines::FieldModel::forceDirect(false);
}

void equipotentials(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    fieldlines::prepareGrids();
    // As the program would: one grid, recomputed.
    auto grid = std::make_unique<fieldlines::PotentialGrid>();
    std::size_t points = 0;
    for (auto _ : state) {
        grid->compute(sources, {});
        fieldlines::Equipotentials out;
        if (!fieldlines::traceEquipotentials(sources, *grid, {}, out).ok())
            state.SkipWithError("refused");
        points = 0;
        for (const auto& line : out.lines)
            points += line.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}

void potentialGrid(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    fieldlines::prepareGrids();
    auto grid = std::make_unique<fieldlines::PotentialGrid>();
    for (auto _ : state) {
        grid->compute(sources, {});
        benchmark::DoNotOptimize(grid->at(250, 250));
    }
}

// A fresh grid each time: what keeping one grid spares.
void newPotentialGrid(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    fieldlines::prepareGrids();
    for (auto _ : state) {
        const fieldlines::PotentialGrid grid = fieldlines::potentialGrid(sources, {});
        benchmark::DoNotOptimize(grid.at(250, 250));
    }
}

// Both overlays, as "Licz" and zorvane-render make them, into one kept grid.
void bothOverlays(benchmark::State& state)
{
    const objects::ObjectTable& table = randomObjects();
    const auto objects = table.inUse().first(static_cast<std::size_t>(state.range(0)));
    fieldlines::prepareGrids();
    auto grid = std::make_unique<fieldlines::PotentialGrid>();
    const fieldlines::OverlaySettings settings{.fieldLines = true, .lines = {.n = 16}, .equipotentials = true};
    std::size_t points = 0;
    for (auto _ : state) {
        fieldlines::Overlays out;
        if (!fieldlines::computeOverlays(objects, {}, settings, out, grid.get()).ok())
            state.SkipWithError("refused");
        points = 0;
        for (const auto& line : out.fieldLines)
            points += line.points.size();
        for (const auto& line : out.equipotentials.lines)
            points += line.points.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}

void levelLinesFromGrid(benchmark::State& state)
{
    const fieldlines::Sources sources = sourcesFor(state);
    const fieldlines::PotentialGrid grid = fieldlines::potentialGrid(sources, {});
    for (auto _ : state) {
        fieldlines::Equipotentials out;
        if (!fieldlines::traceEquipotentials(sources, grid, {}, out).ok())
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(out.lines.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto add = [](const char* name, void (*run)(benchmark::State&), int objects) {
        benchmark::RegisterBenchmark(name, run)
            ->Arg(objects)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(objects == 500 ? 9 : 15)
            ->ReportAggregatesOnly(true);
    };
    for (const int objects : {10, 500}) {
        add("field_lines", fieldLines, objects);
        add("field_model", fieldModel, objects);
        add("equipotentials", equipotentials, objects);
        add("potential_grid", potentialGrid, objects);
        add("potential_grid_new", newPotentialGrid, objects);
        add("level_lines_from_grid", levelLinesFromGrid, objects);
        add("both_overlays", bothOverlays, objects);
    }
    add("field_lines_all_direct", fieldLinesDirect, 500);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
