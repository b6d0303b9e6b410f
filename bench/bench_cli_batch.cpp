// loomgate-cli converting a folder of 20 designs (120 x 120 cells, 24 colours each, with back
// stitches, knots and Rhodes stitches; PES with previews, six pieces each in the default hoop)
// one design at a time (--jobs 1) against two at a time (--jobs 2), and, as it was done before
// one call could take many designs, 20 calls one after the other (jobs:0). Wall time of the
// whole, and the peak resident memory of the process (of the largest call for jobs:0;
// "peak_MiB", from wait4), and the processor time the calls took ("cpu_s", user and system)
// with "cores" = cpu_s / wall time: how many cores the call kept busy on average, which on a
// machine shared with other work says how much of a speed-up it could get. Each run starts
// from a folder holding only the designs.
//
//   bench_cli_batch [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/design_fixtures.h"
#include "support/design_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace loomgate;

constexpr int kDesigns = 20;

// The designs, written once into a folder of their own.
const fs::path& Designs() {
    static const fs::path folder = [] {
        const fs::path f =
            fs::temp_directory_path() / ("loomgate-bench-batch-" + std::to_string(::getpid()));
        fs::create_directories(f / "designs");
        for (int i = 0; i < kDesigns; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "design_%02d.csd", i);
            testsupport::WriteDesignFile(
                f / "designs" / name, testsupport::MakeRandomDesign(
                                          20261213u + static_cast<std::uint32_t>(i), 120, 120, 24));
        }
        return f;
    }();
    return folder;
}

struct Usage {
    double peakMiB = 0;
    double cpuSeconds = 0;
    bool ok = true;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Runs loomgate-cli on `args` and adds what it used to `usage`.
void RunCli(const std::vector<std::string>& args, Usage& usage) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("LOOMGATE_SETTINGS_DIR", (Designs() / "settings").c_str(), 1);
        ::setenv("SOURCE_DATE_EPOCH", "1765411200", 1);
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(97);
        std::vector<char*> argv = {const_cast<char*>(LOOMGATE_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(LOOMGATE_CLI_PATH, argv.data());
        ::_exit(98);
    }
    int status = 0;
    rusage used{};
    ::wait4(pid, &status, 0, &used);
    usage.ok = usage.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usage.peakMiB = std::max(usage.peakMiB, static_cast<double>(used.ru_maxrss) / 1024.0);
    usage.cpuSeconds += Seconds(used.ru_utime) + Seconds(used.ru_stime);
}

// The designs copied into a fresh folder and converted: `jobs` at a time in one call, or with
// jobs 0 one call each.
Usage ConvertAll(int jobs) {
    const fs::path work = Designs() / "run";
    fs::remove_all(work);
    fs::copy(Designs() / "designs", work);
    Usage usage;
    if (jobs > 0) {
        RunCli({"-q", "--jobs", std::to_string(jobs), work.string()}, usage);
        return usage;
    }
    std::vector<fs::path> designs;
    for (const auto& entry : fs::directory_iterator(work)) designs.push_back(entry.path());
    std::sort(designs.begin(), designs.end());
    for (const fs::path& design : designs) RunCli({"-q", design.string()}, usage);
    return usage;
}

void BM_ConvertFolder(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    Designs();
    Usage usage;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        usage = ConvertAll(jobs);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        wall = took.count();
        state.SetIterationTime(wall);
        if (!usage.ok) state.SkipWithError("loomgate-cli failed");
    }
    state.counters["peak_MiB"] = usage.peakMiB;
    state.counters["cpu_s"] = usage.cpuSeconds;
    state.counters["cores"] = wall > 0 ? usage.cpuSeconds / wall : 0;
    state.counters["designs"] = kDesigns;
}
BENCHMARK(BM_ConvertFolder)
    ->ArgName("jobs")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Designs(), ec);
    return 0;
}
