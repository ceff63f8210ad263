// Loading a folder of photos into the thumbnail grid, timed beside two peers on the same files in the
// same rounds, alternately, all on the same processors (run under `taskset`, every side follows the
// affinity mask): one worker per usable processor on every side.
// - vipsthumbnail making thumbnails of the same size (one single-threaded process per usable
//   processor, as the loader has one worker per usable processor, each given an equal share of the
//   files, so that each starts once as each of our workers does): whole processes against our load
//   in-process, less the same processes each making the thumbnail of an 8 x 8 JPEG in the same
//   round, so that their start-up (half of their time on 40 small photos, none of ours) is not
//   counted; what is left is their decoding and shrinking, and the writing of each thumbnail;
// - libjpeg-turbo in this process reading every JPEG in one go (into one buffer per thread, reused from
//   file to file) and decoding it at 1/8 of its size (its DCT scaling, one thread per usable
//   processor): nothing that reads the photos' pixels can be much faster, so ratio_dct8_cpu
//   (in-process against in-process) is how far the grid is from the physical limit (goal at most
//   1.05 for photos without Exif thumbnails).
// The standard folders hold 40, 1000 and 10,000 photos without Exif thumbnails, of 12 megapixels and
// of 640 x 480 (where decoding no longer hides the rest of the work), and 100 photos of 12 megapixels
// with Exif thumbnails (a camera's 160x120 one, which the grid uses instead of decoding: there the
// limit is libjpeg-turbo reading each file's first 64 KB and decoding its embedded thumbnail at 1/2,
// the same source at the same scale, and vipsthumbnail, which decodes the whole photos, is left out). The
// longest wait between two progress reports, max_progress_gap_ms, is what the user sees of responsiveness.
// The folders of 10,000 photos are timed beside the limit only: vipsthumbnail would add minutes
// to every round. A folder given on the command line (after the benchmark's own --benchmark_...
// options) is timed the same way, its JPEG files going to the peers.
//
// Each comparison has two ratios (ours / theirs, medians of the rounds): ratio_dct8_cpu and
// ratio_vips_cpu of processor time (every thread's, ours with the user-interface thread's share),
// ratio_dct8 and ratio_vips of wall-clock time. The goal reads the processor time: it is the work
// each side does, whereas the wall-clock time of a side on a machine shared with other work depends on
// what else held those processors while it ran, which is not the same for the two sides (on a busy
// machine three runs of 10,000 small photos read 1.47, 1.18 and 0.91 x the limit in wall-clock time,
// 1.02, 1.01 and 1.01 in processor time). On an idle machine the two agree; a wall-clock ratio well
// above the other there would mean that our threads wait for one another. The counters ours_median_ms, vips_median_ms and
// dct8_median_ms (wall), ours_cpu_ms, vips_cpu_ms and dct8_cpu_ms are printed with the result. The view is
// set up as the main window sets it up (68-pixel box) and shown, its window messages handled before the clock
// starts (its first showing is the benchmark's set-up, not the load's), and every progress report does what
// the main window does: the progress window from five photos up, shown from the second photo on, refreshed
// with window messages flowing as it appears, after the last photo and at the window's pace in between.
// BM_PeakMemory_1000x12MP compares whole processes: the grid loading the 1000 photos in a process of
// its own (this program run with --load) against one vipsthumbnail process making the same
// thumbnails, their peak resident sets (ratio_vips_peak, goal at most 1).
//
// The photos are made once by make_thumbnail_folder.sh (a few minutes) and kept in
// $ORVELLE_THUMB_BENCH_DIR (default <inputs or temp>/orvelle-thumbbench); the larger folders are
// links to them, ten or a hundred to each photo. All sides read them from a warm page cache. Run
// with `make bench`, or `ThumbnailLoad_bench [folder]`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/browser/MainWindowGrid.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/LibjpegPeer.h"
#include "browser/ImageView.h"
#include "platform/Application.h"
#include "platform/Processors.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 200;       // of 12 megapixels: the first half with Exif thumbnails
constexpr int kSmallPhotos = 100;  // of 640 x 480, without
constexpr int kLargeFolder = 1000;

fs::path PhotoFolder() { return bench::WorkFolder("ORVELLE_THUMB_BENCH_DIR", "orvelle-thumbbench"); }
fs::path SmallPhotoFolder() { return PhotoFolder().string() + "-640x480"; }

// A folder of `count` links to photos of 12 megapixels without Exif thumbnails, or of 640 x 480.
fs::path PlainFolder(int count) { return PhotoFolder().string() + "-plain" + std::to_string(count); }
fs::path SmallFolder(int count) { return PhotoFolder().string() + "-small" + std::to_string(count); }
fs::path LargeFolder() { return PlainFolder(kLargeFolder); }
fs::path ExifFolder() { return PhotoFolder().string() + "-exif"; }

// The folder with `count` links, to photo `first + i % photos` of `source` for the i-th (made by an
// earlier run where it is there). Hard links where the file system allows them: a folder of a camera
// holds plain files, which the grid lists without looking each one up, as it must a symbolic link.
void LinkPhotos(const fs::path& source, int first, int photos, const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char from[32], to[32];
        std::snprintf(from, sizeof from, "IMG_%04d.JPG", first + i % photos);
        std::snprintf(to, sizeof to, "IMG_%05d.JPG", i);
        const fs::path link = folder / to;
        std::error_code error;
        if (fs::is_symlink(link, error)) fs::remove(link, error);
        fs::create_hard_link(source / from, link, error);
        if (error && error != std::errc::file_exists) fs::create_symlink(source / from, link, error);
    }
}

// The photos of make_thumbnail_folder.sh in the folder, of its own size or of the size given.
bool MakePhotos(const fs::path& folder, const std::string& size) {
    const fs::path script = fs::path(ORVELLE_BENCH_DIR) / "browser" / "make_thumbnail_folder.sh";
    return bench::MakeOnce(folder / ".complete",
                           "bash " + bench::Quoted(script) + " " + bench::Quoted(folder) + " " + size);
}

// The photos (made when they are not complete yet) and the folders of links to them.
bool PrepareFolders() {
    if (!MakePhotos(PhotoFolder(), "") || !MakePhotos(SmallPhotoFolder(), "640x480")) return false;
    LinkPhotos(PhotoFolder(), 0, kPhotos / 2, ExifFolder(), kPhotos / 2);
    for (int count : {40, kLargeFolder, 10000}) {
        LinkPhotos(PhotoFolder(), kPhotos / 2, kPhotos / 2, PlainFolder(count), count);
        LinkPhotos(SmallPhotoFolder(), 0, kSmallPhotos, SmallFolder(count), count);
    }
    // Warm the page cache for every side.
    return std::system(("cat " + bench::Quoted(PhotoFolder()) + "/*.JPG " +
                        bench::Quoted(SmallPhotoFolder()) + "/*.JPG > /dev/null")
                           .c_str()) == 0;
}

// The folder's JPEG files in listing order, for the peers.
std::vector<fs::path> JpegFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        if ((extension == ".jpg" || extension == ".jpeg") && fs::is_regular_file(entry.path()))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct LoadTimes {
    double wall = 0, cpu = 0, maxGapMs = 0;
    unsigned loaded = 0;
};

// One load of the folder into a fresh view set up as the main window sets it up, and shown with its
// window messages handled, as the program's view is long before a folder is chosen: the first showing
// of the view this benchmark made is not part of the load.
LoadTimes LoadOnce(const fs::path& folder) {
    TImageView view(nullptr);
    bench::SetUpAsTheMainWindow(view);
    plat::Application()->ProcessMessages();
    bench::ProgressWatcher watcher;
    view.OnLoadProgress = [&](TImageView*, unsigned n, unsigned i) { watcher.Report(n, i); };
    LoadTimes times;
    const double cpuStart = bench::OwnCpuSeconds();
    const Clock::time_point start = Clock::now();
    watcher.Start();
    times.loaded = view.LoadFolder(folder.string());
    times.wall = std::chrono::duration<double>(Clock::now() - start).count();
    times.cpu = bench::OwnCpuSeconds() - cpuStart;
    times.maxGapMs = watcher.MaxGapMs();
    return times;
}

unsigned Cores() { return plat::UsableProcessorCount(); }

// vipsthumbnail fitting every photo into the same box the grid draws (69 x 52 for these photos).
bench::Command VipsThumbnails(const std::vector<fs::path>& files, const fs::path& out,
                              const std::string& listName = "files.txt") {
    const fs::path list = out / listName;
    {
        std::ofstream names(list);
        for (const fs::path& file : files) names << file.string() << '\n';
    }
    const std::string side = std::to_string(bench::MainWindowBox() + 1);
    const std::string box = side + "x" + side;
    const size_t share = (files.size() + Cores() - 1) / Cores();
    return bench::Shell("VIPS_CONCURRENCY=1 xargs -a " + bench::Quoted(list) + " -d '\\n' -P " +
                        std::to_string(Cores()) + " -n " + std::to_string(share) + " vipsthumbnail -s " +
                        box + " -o " + bench::Quoted(out / "%s.jpg"));
}

// The same processes each making the thumbnail of an 8 x 8 JPEG of its own: vipsthumbnail's
// start-up, loading its libraries and writing one file, which its time on the photos less this
// leaves out.
bench::Command VipsStartUp(const fs::path& out) {
    const fs::path folder = out / "start-up";
    fs::create_directories(folder);
    std::vector<fs::path> dots;
    for (unsigned i = 0; i < Cores(); ++i) {
        dots.push_back(folder / ("dot" + std::to_string(i) + ".jpg"));
        bench::MakeOnce(dots.back(), "/usr/bin/convert -size 8x8 xc:gray " + bench::Quoted(dots.back()));
    }
    return VipsThumbnails(dots, out, "dots.txt");
}

// What the limit decodes of each file: the photo at 1/8, or the Exif thumbnail embedded in its first
// section at 1/2 (a camera's 160 x 120 one, as the grid decodes it for its 69 x 52 picture).
enum class Limit { Photos, ExifThumbnails };

// The file's first sections as the grid reads them for an embedded thumbnail: at most the 64 KB an
// Exif section can take, not the whole photo.
void ReadExifSection(const fs::path& file, std::vector<unsigned char>& bytes) {
    bytes.resize(size_t(1) << 16);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    bytes.resize(in != nullptr ? std::fread(bytes.data(), 1, bytes.size(), in) : 0);
    if (in != nullptr) std::fclose(in);
}

// The JPEG embedded in the file's Exif section (the first start-of-image marker after the file's own).
bool DecodeExifThumbnail(const std::vector<unsigned char>& bytes) {
    const unsigned char start[] = {0xFF, 0xD8, 0xFF};
    const auto found = std::search(bytes.begin() + std::min<size_t>(bytes.size(), 2), bytes.end(),
                                   std::begin(start), std::end(start));
    return found != bytes.end() && bench::LibjpegDecode(std::vector<unsigned char>(found, bytes.end()), 2);
}

// Every file read in one go and decoded by one thread per usable processor taking the next file;
// seconds of wall clock, or below zero when a file did not decode.
double DecodeAll(const std::vector<fs::path>& files, Limit limit) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::vector<unsigned char> bytes;
        for (size_t i = next++; i < files.size(); i = next++) {
            const bool photos = limit == Limit::Photos;
            if (photos)
                bench::ReadWhole(files[i], bytes);
            else
                ReadExifSection(files[i], bytes);
            if (!(photos ? bench::LibjpegDecode(bytes, 8) : DecodeExifThumbnail(bytes))) failed = true;
        }
    };
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < Cores(); ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return failed ? -1 : seconds;
}

// Our load beside the limit's decoding, and beside vipsthumbnail when `withVips`, alternately in every
// iteration: ours and the limit (each first in every other round), then vipsthumbnail.
void BM_LoadFolder(benchmark::State& state, const fs::path& folder, bool withVips, Limit limitKind) {
    const std::vector<fs::path> files = JpegFiles(folder);
    const unsigned expected = unsigned(files.size());
    const fs::path out = bench::WorkFolder(nullptr, "orvelle-thumbbench-vips");
    const bench::Command vipsThumbnails = VipsThumbnails(files, out), vipsStartUp = VipsStartUp(out);
    std::vector<double> ours, oursCpu, vips, vipsCpu, dct8, dct8Cpu;
    double maxGap = 0;
    for (auto _ : state) {
        // The two in-process sides take turns at going first, so that neither always runs straight
        // after the other (its code and tables still in the caches) nor always after vipsthumbnail's
        // processes of the round before.
        double limit = 0, limitCpu = 0;
        const auto decodeAll = [&] {
            const double cpuStart = bench::OwnCpuSeconds();
            limit = DecodeAll(files, limitKind);
            limitCpu = bench::OwnCpuSeconds() - cpuStart;
        };
        const bool limitFirst = ours.size() % 2 == 1;
        if (limitFirst) decodeAll();
        const LoadTimes mine = LoadOnce(folder);
        if (!limitFirst) decodeAll();
        if (mine.loaded < expected) {
            state.SkipWithError("not every photo loaded");
            break;
        }
        const bench::Times peer = withVips
                                      ? bench::PeerTimes(vipsThumbnails, 1, bench::Pick::Best, vipsStartUp)
                                      : bench::Times{0, 0};
        if (peer.Failed() || limit < 0) {
            state.SkipWithError(peer.Failed() ? "vipsthumbnail failed" : "a JPEG did not decode");
            break;
        }
        ours.push_back(mine.wall);
        oursCpu.push_back(mine.cpu);
        vips.push_back(peer.wall);
        vipsCpu.push_back(peer.cpu);
        dct8.push_back(limit);
        dct8Cpu.push_back(limitCpu);
        maxGap = std::max(maxGap, mine.maxGapMs);
        state.SetIterationTime(mine.wall);
    }
    if (ours.empty()) return;
    const auto ms = [](const std::vector<double>& seconds) {
        return bench::Summarize(seconds, bench::Pick::Median) * 1000;
    };
    state.counters["ours_median_ms"] = ms(ours);
    state.counters["ours_cpu_ms"] = ms(oursCpu);
    bench::SetPeerCounters(state, "dct8_median_ms", "ratio_dct8", ms(ours), ms(dct8));
    bench::SetPeerCounters(state, "dct8_cpu_ms", "ratio_dct8_cpu", ms(oursCpu), ms(dct8Cpu));
    if (withVips) {
        bench::SetPeerCounters(state, "vips_median_ms", "ratio_vips", ms(ours), ms(vips));
        bench::SetPeerCounters(state, "vips_cpu_ms", "ratio_vips_cpu", ms(oursCpu), ms(vipsCpu));
    }
    state.counters["max_progress_gap_ms"] = maxGap;
    state.counters["threads"] = Cores();
    if (limitKind == Limit::Photos) bench::SetGoal(state, "ratio_dct8_cpu", 1.05);
    state.SetLabel(
        std::string(
            "_cpu: processor time (the goal's), else wall; medians of interleaved rounds taking turns, "
            "ours into a shown and settled view; ") +
        (limitKind == Limit::ExifThumbnails ? "dct8: libjpeg decoding the Exif thumbnails at 1/2"
                                            : "dct8 in-process, vips whole processes less their start-up; "
                                              "same processors"));
    state.SetItemsProcessed(int64_t(ours.size()) * expected);
}

void RegisterLoad(const std::string& name, const fs::path& folder, int rounds, bool withVips = true,
                  Limit limit = Limit::Photos) {
    benchmark::RegisterBenchmark(("BM_LoadFolder_" + name).c_str(), BM_LoadFolder, folder, withVips, limit)
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The peak memory of the grid's whole process beside one vipsthumbnail process, on the 1000 photos.
void BM_PeakMemory_1000x12MP(benchmark::State& state) {
    const std::vector<fs::path> files = JpegFiles(LargeFolder());
    const fs::path out = bench::WorkFolder(nullptr, "orvelle-thumbbench-vips");
    const fs::path result = out / "load-result.txt";
    bench::Command vips = {"/usr/bin/vipsthumbnail", "-s", "69x69", "-o", (out / "%s.jpg").string()};
    for (const fs::path& file : files) vips.push_back(file.string());
    for (auto _ : state) {
        const bench::Times ours =
            bench::TimesOf({bench::SelfPath(), "--load", LargeFolder().string(), result.string()});
        const bench::Times peer = bench::TimesOf(vips);
        unsigned loaded = 0;
        std::ifstream(result) >> loaded;
        if (ours.Failed() || peer.Failed() || loaded != files.size()) {
            state.SkipWithError(peer.Failed() ? "vipsthumbnail failed" : "not every photo loaded");
            break;
        }
        state.SetIterationTime(ours.wall);
        state.counters["ours_peak_MiB"] = ours.peakMiB;
        bench::SetPeerCounters(state, "vips_peak_MiB", "ratio_vips_peak", ours.peakMiB, peer.peakMiB);
    }
    state.SetLabel("peak resident set, whole process vs whole process");
}
BENCHMARK(BM_PeakMemory_1000x12MP)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

const bool kMainSteps = bench::SetMainSteps(
    {.Windows = true, .OtherRun = bench::LoadingProcessRun, .Prepare = [](int argc, char** argv) {
         if (!PrepareFolders()) {
             std::fprintf(stderr, "could not make the benchmark folder %s\n", PhotoFolder().c_str());
             return false;
         }
         RegisterLoad("100x12MP_with_Exif_thumbnails", ExifFolder(), 5, false, Limit::ExifThumbnails);
         RegisterLoad("40x12MP", PlainFolder(40), 9);
         RegisterLoad("1000x12MP", PlainFolder(1000), 3);
         RegisterLoad("10000x12MP", PlainFolder(10000), 1, false);
         RegisterLoad("40x640x480", SmallFolder(40), 61);
         RegisterLoad("1000x640x480", SmallFolder(1000), 5);
         RegisterLoad("10000x640x480", SmallFolder(10000), 3, false);
         if (argc > 1) RegisterLoad("given_folder", fs::path(argv[1]), 5);
         return true;
     }});
