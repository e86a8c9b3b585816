// The field computation on three workloads, the fast path and the long-double
// reference side by side, plus what the fast path costs at start-up.
//   W1: examples/random500.txt, all 500 objects; W2: its first 10; W3: its first one.
// All over the full 500 x 500 window. After the runs, the ratio of the reference's
// median to the fast path's is printed per workload.
#include "field/compute.h"
#include "field/computeengine.h"
#include "field/fieldkernel.h"
#include "field/inversecubetable.h"
#include "objects/loader.h"
#include "nullcontrols.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zorvane;

using NoControls = bench::NullControls;

const objects::ObjectTable& randomObjects()
{
    static const auto table = [] {
        auto t = std::make_unique<objects::ObjectTable>();
        const platform::Status s = objects::readObjectsFile(std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt", *t);
        if (!s.ok()) {
            std::fprintf(stderr, "random500.txt: %s\n", std::string(s.message()).c_str());
            std::exit(1);
        }
        return t;
    }();
    return *table;
}

template <bool Reference>
void computeWorkload(benchmark::State& state)
{
    auto table = std::make_unique<objects::ObjectTable>(randomObjects());
    table->liczba_ob = static_cast<std::int32_t>(state.range(0));
    // Allocated and touched once, as the program does at start.
    auto field = std::make_unique<field::FieldState>();
    NoControls controls;
    field::prepareCompute();
    for (auto _ : state) {
        if constexpr (Reference)
            field::computeReference(*field, *table, {}, controls);
        else
            field::compute(*field, *table, {}, controls);
        benchmark::DoNotOptimize(field->nat_max);
    }
    if constexpr (!Reference)
        state.counters["redone_cells"] = static_cast<double>(field::lastRedoneCells());
}

void fastPath(benchmark::State& state, std::int64_t target)
{
    field::forceKernelTarget(target);
    computeWorkload<false>(state);
    field::forceKernelTarget(0);
}

void tableStart(benchmark::State& state)
{
    for (auto _ : state) {
        field::InverseCubeTable table;
        benchmark::DoNotOptimize(table.at(1, 1));
    }
}

void engineStart(benchmark::State& state)
{
    for (auto _ : state) {
        field::ComputeEngine engine;
        benchmark::DoNotOptimize(&engine);
    }
}

// Console output plus the medians, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, objects] : {std::pair{"W1", "500"}, {"W2", "10"}, {"W3", "1"}}) {
            const auto fast = m_medians.find(std::string("fast/") + objects);
            const auto reference = m_medians.find(std::string("reference/") + objects);
            if (fast != m_medians.end() && reference != m_medians.end())
                std::printf("%s (%s objects): fast %.3f ms, reference %.3f ms, reference / fast = %.1f\n", name,
                            objects, fast->second, reference->second, reference->second / fast->second);
        }
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    for (const int objects : {500, 10, 1}) {
        benchmark::RegisterBenchmark("fast", computeWorkload<false>)
            ->Arg(objects)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("reference", computeWorkload<true>)
            ->Arg(objects)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(objects == 500 ? 5 : 9)
            ->ReportAggregatesOnly(true);
    }
    for (const std::int64_t target : field::kernelTargets()) {
        benchmark::RegisterBenchmark(("fast_" + field::kernelTargetName(target)).c_str(), fastPath, target)
            ->Arg(500)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("start/table", tableStart)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("start/table_and_thread", engineStart)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
