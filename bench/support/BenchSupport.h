// What the benchmarks share: the folder their inputs are kept in, the 24-megapixel photo made from an
// ImageMagick picture, and the timing of a peer tool run beside our code.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The photo the image benchmarks work on: 24 megapixels, as a camera of today takes them.
constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

// $overrideVariable when it is set and not empty (it may be null), else $ORVELLE_BENCH_INPUTS/name
// (where `make bench` keeps the inputs it made once), else <temp folder>/name; created.
std::filesystem::path WorkFolder(const char* overrideVariable, const std::string& name);

// The path in single quotes, for a shell command line.
std::string Quoted(const std::filesystem::path& path);

// The shell command that makes the photo: ImageMagick's `source` (a picture or a generator with its
// options) enlarged to the photo's size, with Gaussian grain of strength `attenuate` (so that the
// codecs and filters see a camera's detail), written with `options` to `out`.
std::string PhotoCommand(const std::string& source, const std::string& attenuate, const std::string& options,
                         const std::filesystem::path& out);

// Runs the shell `command` unless `file` is already there, and removes what a failed run left behind
// so that the next run does not take a cut file for a made one. True when the file is there.
bool MakeOnce(const std::filesystem::path& file, const std::string& command);

// A program and its arguments, started without a shell in between.
using Command = std::vector<std::string>;

// The running benchmark's own executable, to start it again as a measured process of another kind.
std::string SelfPath();

// A shell command line (environment settings, cd, &&) with its output discarded.
Command Shell(const std::string& line);

// Seconds of one run, or of several summed up: wall clock, and processor time (user + system) of the
// command and every process it waited for; for one run of a command also the peak resident set of
// its largest process, in MiB. Negative when the command could not run or failed.
struct Times {
    double wall = -1, cpu = -1, peakMiB = -1;
    bool Failed() const { return wall < 0; }
};

// One run of the command.
Times TimesOf(const Command& command);

// How repeated runs become one figure: the best resists a busy moment of the machine, the median
// a lucky one too.
enum class Pick { Best, Median };

double Summarize(std::vector<double> seconds, Pick pick);

// Runs the command `runs` times and summarizes wall and processor time each on its own. With a
// `baseline` (the same tool doing everything but the operation: starting, loading, storing), its times,
// taken the same way, are subtracted, leaving at least 0.1 ms so that a ratio stays finite.
// Failed when any run fails.
Times PeerTimes(const Command& command, int runs, Pick pick, const Command& baseline = {});

// Processor seconds (user + system) this process has used so far, all its threads together.
double OwnCpuSeconds();

// Wall-clock and processor seconds (all threads of this process) of one call; failed when the call
// returns false.
template <class Call>
Times TimeCall(Call&& call) {
    const double cpuStart = OwnCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = call();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = OwnCpuSeconds() - cpuStart;
    return ok ? Times{wall, cpu} : Times{};
}

// Items per second counted as pixels of the photo.
void SetPhotoPixelsProcessed(benchmark::State& state);

// Counters for a peer: `peerKey` its milliseconds, `ratioKey` ours divided by them (below 1: we are
// faster; 0 when the peer has no time).
void SetPeerCounters(benchmark::State& state, const std::string& peerKey, const std::string& ratioKey,
                     double oursMs, double peerMs);

// The bound the benchmark's goal sets on one of its ratios (the one it reads where wall-clock and
// processor-time ratios stand side by side), which the closing table shows beside that ratio.
void SetGoal(benchmark::State& state, const std::string& ratioKey, double bound);

}  // namespace bench
