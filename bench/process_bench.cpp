// zorvane-render as scripts run it: the whole process, from start to exit, wall
// clock, medians of repeated runs. The program is the one built beside this
// benchmark (build the release preset for figures).
//   empty --report   an objects file with no objects, the report only
//   W1 --report      examples/random500.txt (500 objects), the report only
//   W1 -o            the same, writing the PNG
//   W1 -o names      with the names drawn (loads Qt for the fonts)
//   200 frames       a 10-object animation, 200 files in one run, a PNG each
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kRandom500 = std::string(ZORVANE_EXAMPLES_DIR) + "/random500.txt";

const fs::path& scratch()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("zorvane-process-bench-" + std::to_string(::getpid()));
        fs::create_directories(d / "frames");
        std::ofstream(d / "empty.txt");
        return d;
    }();
    return dir;
}

// Nine fixed objects and one that goes round the middle, a file a step.
std::vector<std::string> animationFrames()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        const int fixed[9][3] = {{100, 100, -10}, {400, 100, -10}, {100, 400, -10}, {400, 400, -10}, {250, 60, 15},
                                 {250, 440, 15},  {60, 250, -8},   {440, 250, -8},  {180, 180, 5}};
        for (int n = 1; n <= 200; ++n) {
            const double angle = 2 * 3.14159265358979 * n / 200;
            const fs::path file = scratch() / ("step" + std::to_string(n) + ".txt");
            std::ofstream out(file);
            out << "moving\n"
                << static_cast<int>(250 + 180 * std::cos(angle)) << '\n'
                << static_cast<int>(250 + 180 * std::sin(angle)) << "\n40\n";
            for (int k = 0; k < 9; ++k)
                out << 'q' << k << '\n' << fixed[k][0] << '\n' << fixed[k][1] << '\n' << fixed[k][2] << '\n';
            out << "//End\n";
            names.push_back(file.string());
        }
        return names;
    }();
    return files;
}

// Runs zorvane-render with `args`, its output to /dev/null; false unless it exits 0.
// Adds the processor time it took, all its threads, to `cpuSeconds`.
bool runProgram(const std::vector<std::string>& args, double& cpuSeconds)
{
    std::vector<char*> argv;
    std::string program = ZORVANE_RENDER_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The wall-clock time is the benchmark's; the counter cpu_ms is the processor time
// the program used (its threads added up), which other work on the machine changes
// less.
void process(benchmark::State& state, const std::vector<std::string>& args)
{
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (!runProgram(args, cpuSeconds))
            state.SkipWithError("zorvane-render failed");
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_EmptyReport(benchmark::State& state)
{
    process(state, {"--report", (scratch() / "empty.txt").string()});
}
void BM_W1Report(benchmark::State& state)
{
    process(state, {"--report", kRandom500});
}
void BM_W1Png(benchmark::State& state)
{
    process(state, {"-o", (scratch() / "w1.png").string(), kRandom500});
}
void BM_W1PngNames(benchmark::State& state)
{
    process(state, {"--markers", "dots,names", "-o", (scratch() / "w1-names.png").string(), kRandom500});
}
void BM_Animation200Frames(benchmark::State& state)
{
    std::vector<std::string> args = {"--threads", "--mnoz", "max", "-o", (scratch() / "frames" / "{n:03}.png").string()};
    const std::vector<std::string>& files = animationFrames();
    args.insert(args.end(), files.begin(), files.end());
    process(state, args);
}

#define PROCESS_BENCHMARK(name, runs) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(runs)->ReportAggregatesOnly(true)

PROCESS_BENCHMARK(BM_EmptyReport, 41);
PROCESS_BENCHMARK(BM_W1Report, 21);
PROCESS_BENCHMARK(BM_W1Png, 21);
PROCESS_BENCHMARK(BM_W1PngNames, 11);
PROCESS_BENCHMARK(BM_Animation200Frames, 5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
    return 0;
}
