// zorvane-render as scripts run it: the whole process, from start to exit, wall
// clock, medians of repeated runs. The program is the one built beside this
// benchmark (build the release preset for figures); with ZORVANE_RENDER_BEFORE set
// to another build of it, that one runs each case too, side by side.
//   empty --report   an objects file with no objects, the report only
//   W1 --report      examples/random500.txt (500 objects), the report only
//   W1 -o            the same, writing the PNG
//   W1 -o names      with the names drawn (loads Qt for the fonts)
//   200 frames       a 10-object animation, 200 files in one run, a PNG each (a
//                    program that takes one file at a time runs 200 times)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// Runs `program` with `args`, its output to /dev/null; false unless it exits 0.
// Adds the processor time it took, all its threads, to `cpuSeconds`.
bool runProgram(std::string program, const std::vector<std::string>& args, double& cpuSeconds)
{
    std::vector<char*> argv;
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
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One case: the runs of the program one iteration makes.
using Runs = std::vector<std::vector<std::string>>;

// The wall-clock time is the benchmark's; the counter cpu_ms is the processor time
// the program used (its threads added up), which other work on the machine changes
// less.
void process(benchmark::State& state, const std::string& program, const Runs& runs)
{
    double cpuSeconds = 0;
    for (auto _ : state) {
        for (const auto& args : runs) {
            if (!runProgram(program, args, cpuSeconds))
                state.SkipWithError("zorvane-render failed");
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void registerCases(const std::string& label, const std::string& program, bool manyFilesPerRun)
{
    const std::string w1 = (scratch() / (label + "-w1.png")).string();
    std::vector<std::pair<std::string, Runs>> cases = {
        {"EmptyReport", {{"--report", (scratch() / "empty.txt").string()}}},
        {"W1Report", {{"--report", kRandom500}}},
        {"W1Png", {{"-o", w1, kRandom500}}},
        {"W1PngNames", {{"--markers", "dots,names", "-o", w1, kRandom500}}},
    };
    Runs frames;
    const std::vector<std::string>& files = animationFrames();
    const std::string frame = (scratch() / "frames" / (label + "-")).string();
    if (manyFilesPerRun) {
        std::vector<std::string> args = {"--threads", "--mnoz", "max", "-o", frame + "{n:03}.png"};
        args.insert(args.end(), files.begin(), files.end());
        frames.push_back(args);
    } else {
        for (std::size_t k = 0; k < files.size(); ++k)
            frames.push_back({"--threads", "--mnoz", "max", "-o", frame + std::to_string(k + 1) + ".png", files[k]});
    }
    cases.emplace_back("Animation200Frames", frames);
    const std::map<std::string, int> repetitions = {
        {"EmptyReport", 41}, {"W1Report", 21}, {"W1Png", 21}, {"W1PngNames", 11}, {"Animation200Frames", 5}};
    for (const auto& [name, runs] : cases) {
        benchmark::RegisterBenchmark(("BM_" + name + "/" + label).c_str(),
                                     [program, runs = runs](benchmark::State& state) { process(state, program, runs); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(manyFilesPerRun ? repetitions.at(name) : std::min(repetitions.at(name), name == "Animation200Frames" ? 3 : 11))
            ->ReportAggregatesOnly(true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerCases("now", ZORVANE_RENDER_EXE, true);
    if (const char* before = std::getenv("ZORVANE_RENDER_BEFORE"))
        registerCases("before", before, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
    return 0;
}
