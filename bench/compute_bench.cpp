// The field computation on three workloads, the fast path and the long-double
// reference side by side, plus what the fast path costs at start-up.
//   W1: examples/random500.txt, all 500 objects; W2: its first 10; W3: its first one.
// All over the full 500 x 500 window. W1 also runs on the calling thread alone, on
// each instruction set the processor has (both threads and one), and as the first
// computation of a fresh engine. After the runs, a summary of the medians: the
// reference / fast ratio per workload and each instruction set against the best.
#include "field/compute.h"
#include "field/computeengine.h"
#include "field/fieldkernel.h"
#include "field/inversecubetable.h"
#include "nullcontrols.h"
#include "pool/pool.h"
#include "workloads.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zorvane;
using bench::randomObjects;

using NoControls = bench::NullControls;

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

// target 0: the best instruction set.
void fastPath(benchmark::State& state, std::int64_t target, bool shared)
{
    field::forceKernelTarget(target);
    pool::Pool& threads = pool::shared();
    const int before = threads.threads();
    if (!shared)
        threads.setThreads(1);
    computeWorkload<false>(state);
    threads.setThreads(before);
    field::forceKernelTarget(0);
}

// The first computation of a freshly made engine (its table and helper thread made
// beforehand, as the program does at start), into a grid already allocated.
void firstComputation(benchmark::State& state)
{
    const objects::ObjectTable& table = randomObjects();
    NoControls controls;
    for (auto _ : state) {
        auto engine = std::make_unique<field::ComputeEngine>();
        auto field = std::make_unique<field::FieldState>();
        platform::Progress added(controls, platform::Control::p1);
        platform::Progress scanned(controls, platform::Control::p2);
        const auto start = std::chrono::steady_clock::now();
        const field::MagnitudeRange range = engine->compute(field->pole, table.inUse(), {500, 500}, added, scanned);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(range);
        state.SetIterationTime(elapsed.count());
    }
}

void tableStart(benchmark::State& state)
{
    for (auto _ : state) {
        field::InverseCubeTable table;
        benchmark::DoNotOptimize(table.row(1)[1]);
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
        std::printf("\nMedians:\n");
        for (const auto& [name, objects] : {std::pair{"W1", "500"}, {"W2", "10"}, {"W3", "1"}}) {
            const double fast = median(std::string("fast/") + objects);
            const double reference = median(std::string("reference/") + objects);
            if (fast > 0 && reference > 0)
                std::printf("%s (%s objects): fast %.3f ms, reference %.3f ms, reference / fast = %.1f\n", name,
                            objects, fast, reference, reference / fast);
        }
        const double oneThread = median("fast_one_thread/500");
        if (oneThread > 0)
            std::printf("W1 on one thread: %.3f ms\n", oneThread);
        double best = 0;
        double bestOneThread = 0;
        for (const std::int64_t target : field::kernelTargets()) {
            const std::string name = field::kernelTargetName(target);
            const double both = median("fast_" + name + "/500");
            const double one = median("fast_" + name + "_one_thread/500");
            if (both <= 0 || one <= 0)
                continue;
            if (best == 0) {
                best = both;
                bestOneThread = one;
            }
            std::printf("W1 %s: both threads %.3f ms (%.2f x %s), one thread %.3f ms (%.2f x)\n", name.c_str(),
                        both, both / best, field::kernelTargetName(field::kernelTargets().front()).c_str(), one,
                        one / bestOneThread);
        }
        const double first = median("first/500");
        if (first > 0)
            std::printf("W1, first computation of a fresh engine: %.3f ms\n", first);
    }

private:
    double median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? 0 : found->second;
    }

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
    benchmark::RegisterBenchmark("fast_one_thread", fastPath, 0, false)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
    for (const std::int64_t target : field::kernelTargets()) {
        const std::string name = "fast_" + field::kernelTargetName(target);
        for (const bool shared : {true, false}) {
            benchmark::RegisterBenchmark((name + (shared ? "" : "_one_thread")).c_str(), fastPath, target, shared)
                ->Arg(500)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::RegisterBenchmark("first", firstComputation)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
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
