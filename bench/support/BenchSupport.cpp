/*
 * Carries out the shared benchmark helpers: it picks input folders from environment variables,
 * makes an input file once through a shell command, and times child processes started with
 * posix_spawnp and reaped with wait4, so that wall clock, processor time and peak memory come from
 * the same run. TimesOf is the single measurement; Repeated and PeerTimes build on it, and
 * Summarize turns each series into one figure. The counter helpers only write named values into
 * the benchmark state.
 */
#include "bench/support/BenchSupport.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds and microseconds are added separately, so a microsecond sum above one million still
// comes out right: 1 s 600000 us plus 2 s 700000 us gives 3 + 1.3 = 4.3 s.
double CpuSeconds(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The first failed run abandons the rest and returns a failed Times; wall and processor time are
// summarized each on its own, so the two figures may come from different runs, and peakMiB stays
// at -1.
Times Repeated(const Command& command, int runs, Pick pick) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const Times run = TimesOf(command);
        if (run.Failed()) return Times{};
        wall.push_back(run.wall);
        cpu.push_back(run.cpu);
    }
    return Times{Summarize(wall, pick), Summarize(cpu, pick)};
}

// The variable's value, or null when it is not set or empty.
const char* Setting(const char* variable) {
    // A null variable name is allowed and reads as unset.
    const char* set = variable != nullptr ? std::getenv(variable) : nullptr;
    return set != nullptr && *set != '\0' ? set : nullptr;
}

}  // namespace

fs::path WorkFolder(const char* overrideVariable, const std::string& name) {
    const char* set = Setting(overrideVariable);
    const char* inputs = Setting("ORVELLE_BENCH_INPUTS");
    // The override wins over ORVELLE_BENCH_INPUTS, which wins over the temporary directory; only
    // the latter two append `name`.
    const fs::path folder = set != nullptr      ? fs::path(set)
                            : inputs != nullptr ? fs::path(inputs) / name
                                                : fs::temp_directory_path() / name;
    fs::create_directories(folder);
    return folder;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string PhotoCommand(const std::string& source, const std::string& attenuate, const std::string& options,
                         const fs::path& out) {
    // The `!` after the geometry makes ImageMagick resize to exactly that size, ignoring the
    // source's aspect ratio.
    return "/usr/bin/convert " + source + " -resize " + std::to_string(kPhotoWidth) + "x" +
           std::to_string(kPhotoHeight) + "! -attenuate " + attenuate + " +noise Gaussian " + options + " " +
           Quoted(out);
}

bool MakeOnce(const fs::path& file, const std::string& command) {
    if (fs::exists(file)) return true;
    // Success needs both a zero exit status and the file being present afterwards.
    if (std::system(command.c_str()) == 0 && fs::exists(file)) return true;
    std::error_code ignored;  // nothing may have been written
    fs::remove(file, ignored);
    return false;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

Command Shell(const std::string& line) { return {"/bin/sh", "-c", line + " >/dev/null 2>&1"}; }

Times TimesOf(const Command& command) {
    // The copy gives posix_spawnp the non-const, null-terminated char* array it takes, with
    // pointers that stay valid for the call.
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The clock starts before the spawn, so the wall time includes starting the process.
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return Times{};
    int status = 0;
    rusage usage{};
    // wait4 also fills in the resource usage of the reaped child, which is where the processor
    // time and peak memory come from.
    if (wait4(pid, &status, 0, &usage) != pid) return Times{};
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // A child killed by a signal or exiting non-zero fails the measurement even though its wall
    // time was taken.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Times{};
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    return Times{wall, CpuSeconds(usage), double(usage.ru_maxrss) / 1024.0};
}

// Taken by value, so sorting leaves the caller's series untouched; an empty series gives 0.
double Summarize(std::vector<double> seconds, Pick pick) {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    // For an even count this is the upper middle: with four values, index 2, the third smallest.
    return pick == Pick::Best ? seconds.front() : seconds[seconds.size() / 2];
}

Times PeerTimes(const Command& command, int runs, Pick pick, const Command& baseline) {
    if (baseline.empty()) return Repeated(command, runs, pick);
    const Times base = Repeated(baseline, runs, pick);
    const Times all = Repeated(command, runs, pick);
    if (base.Failed() || all.Failed()) return Times{};
    // The 1e-4 floor keeps a ratio finite when the baseline costs as much as the command: 0.50 s
    // minus 0.52 s gives 0.0001 s.
    return Times{std::max(all.wall - base.wall, 1e-4), std::max(all.cpu - base.cpu, 1e-4)};
}

double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

void SetPhotoPixelsProcessed(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kPhotoWidth * kPhotoHeight);
}

void SetPeerCounters(benchmark::State& state, const std::string& peerKey, const std::string& ratioKey,
                     double oursMs, double peerMs) {
    state.counters[peerKey] = peerMs;
    // A peer time of zero or less yields a ratio of 0 rather than a division.
    state.counters[ratioKey] = peerMs > 0 ? oursMs / peerMs : 0;
}

void SetGoal(benchmark::State& state, const std::string& ratioKey, double bound) {
    // The goal is stored under the ratio's key prefixed with "goal_".
    state.counters["goal_" + ratioKey] = bound;
}

}  // namespace bench
