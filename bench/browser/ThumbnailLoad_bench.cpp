// Loading a folder of photos into the thumbnail grid, timed beside two peers on the same files in the
// same run, on all cores on every side:
// - vipsthumbnail making thumbnails of the same size (one single-threaded process per core, as the
//   loader has one worker per core);
// - libjpeg-turbo decoding every JPEG at 1/8 of its size (its DCT scaling, one thread per core, in
//   this process, from files in the page cache): nothing that reads the photos' pixels can be much
//   faster, so this ratio is how far the grid is from the physical limit.
// The standard folders are 100 photos of 12 megapixels without Exif thumbnails and 100 with them (a
// camera's 160x120 one, which the grid uses instead of decoding); a folder given on the command line
// (after the benchmark's own --benchmark_... options) is timed the same way, its JPEG files going to
// the peers. A 1000-photo folder gives the longest wait between two progress reports.
//
// Every side uses every core, so the times compared are wall-clock times (medians); the counters
// ours_median_ms, vips_median_ms, dct8_median_ms and the ratios (ours / theirs) are printed with the
// result, with processor times and peak memory beside them. The view is set up as the main window
// sets it up (68-pixel box), and every progress report does what the main window does: the progress
// window from five photos up, shown from the second photo on, repainted after each photo with window
// messages flowing.
//
// The photos are made once by make_thumbnail_folder.sh (a few minutes) and kept in
// $ORVELLE_THUMB_BENCH_DIR (default <temp>/orvelle-thumbbench); all sides read them from a warm page
// cache. Run with `make bench`, or `ThumbnailLoad_bench [folder]`.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/browser/MainWindowGrid.h"
#include "bench/support/BenchSupport.h"
#include "browser/ImageView.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 200;
constexpr int kLargeFolder = 1000;

fs::path PhotoFolder() { return bench::WorkFolder("ORVELLE_THUMB_BENCH_DIR", "orvelle-thumbbench"); }

fs::path LargeFolder() { return PhotoFolder().string() + "-1000"; }
fs::path ExifFolder() { return PhotoFolder().string() + "-exif"; }
fs::path PlainFolder() { return PhotoFolder().string() + "-plain"; }

void LinkPhoto(int source, const fs::path& folder, int number) {
    char from[32], to[32];
    std::snprintf(from, sizeof from, "IMG_%04d.JPG", source);
    std::snprintf(to, sizeof to, "IMG_%05d.JPG", number);
    std::error_code ignored;  // made by an earlier run
    fs::create_symlink(PhotoFolder() / from, folder / to, ignored);
}

// The 200 photos (made when they are not complete yet): the first 100 carry Exif thumbnails, the
// others none; folders of links hold each half, and 1000 links to all of them.
bool PrepareFolders() {
    const fs::path script = fs::path(ORVELLE_BENCH_DIR) / "browser" / "make_thumbnail_folder.sh";
    if (!bench::MakeOnce(PhotoFolder() / ".complete",
                         "bash " + bench::Quoted(script) + " " + bench::Quoted(PhotoFolder())))
        return false;
    for (const fs::path& folder : {LargeFolder(), ExifFolder(), PlainFolder()})
        fs::create_directories(folder);
    for (int i = 0; i < kLargeFolder; ++i) LinkPhoto(i % kPhotos, LargeFolder(), i);
    for (int i = 0; i < kPhotos / 2; ++i) {
        LinkPhoto(i, ExifFolder(), i);
        LinkPhoto(kPhotos / 2 + i, PlainFolder(), i);
    }
    // Warm the page cache for every side.
    return std::system(("cat " + bench::Quoted(PhotoFolder()) + "/*.JPG > /dev/null").c_str()) == 0;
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

double PeakRssMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct LoadTimes {
    double wall = 0, cpu = 0, maxGapMs = 0;
    unsigned loaded = 0;
};

// One load of the folder into a fresh view set up as the main window sets it up.
LoadTimes LoadOnce(const fs::path& folder) {
    TImageView view(nullptr);
    bench::SetUpAsTheMainWindow(view);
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

unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// vipsthumbnail fitting every photo into the same box the grid draws (69 x 52 for these photos).
bench::Command VipsThumbnails(const std::vector<fs::path>& files, const fs::path& out) {
    const fs::path list = out / "files.txt";
    {
        std::ofstream names(list);
        for (const fs::path& file : files) names << file.string() << '\n';
    }
    const std::string box =
        std::to_string(bench::kMainWindowBox + 1) + "x" + std::to_string(bench::kMainWindowBox + 1);
    return bench::Shell("VIPS_CONCURRENCY=1 xargs -a " + bench::Quoted(list) + " -d '\\n' -P " +
                        std::to_string(Cores()) + " -n 10 vipsthumbnail -s " + box + " -o " +
                        bench::Quoted(out / "%s.jpg"));
}

// libjpeg-turbo's error exit ends the one decode by a long jump.
struct JumpingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->jump, 1); }

// One JPEG decoded at 1/8 of its size into a row buffer; false when libjpeg gave up. Every local is
// trivially destructible, so the long jump skips no destructor.
bool DecodeAtOneEighth(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& row) {
    jpeg_decompress_struct info{};
    JumpingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Every file read and decoded at 1/8 by one thread per core taking the next file; seconds of wall
// clock, or below zero when a file did not decode.
double DecodeAllAtOneEighth(const std::vector<fs::path>& files) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        std::vector<unsigned char> bytes, row;
        for (size_t i = next++; i < files.size(); i = next++) {
            std::ifstream in(files[i], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!DecodeAtOneEighth(bytes, row)) failed = true;
        }
    };
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < Cores(); ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return failed ? -1 : seconds;
}

// Our load beside vipsthumbnail and the 1/8 decoding, alternately in every iteration.
void BM_LoadFolder(benchmark::State& state, const fs::path& folder) {
    const std::vector<fs::path> files = JpegFiles(folder);
    const unsigned expected = unsigned(files.size());
    const fs::path out = bench::WorkFolder(nullptr, "orvelle-thumbbench-vips");
    std::vector<double> ours, oursCpu, vips, vipsCpu, dct8, dct8Cpu;
    double maxGap = 0;
    for (auto _ : state) {
        const LoadTimes mine = LoadOnce(folder);
        if (mine.loaded < expected) {
            state.SkipWithError("not every photo loaded");
            break;
        }
        const bench::Times peer = bench::TimesOf(VipsThumbnails(files, out));
        const double cpuStart = bench::OwnCpuSeconds();
        const double limit = DecodeAllAtOneEighth(files);
        const double limitCpu = bench::OwnCpuSeconds() - cpuStart;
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
    bench::SetPeerCounters(state, "vips_median_ms", "ratio_vips", ms(ours), ms(vips));
    bench::SetPeerCounters(state, "dct8_median_ms", "ratio_dct8", ms(ours), ms(dct8));
    state.counters["ours_cpu_ms"] = ms(oursCpu);
    state.counters["vips_cpu_ms"] = ms(vipsCpu);
    state.counters["dct8_cpu_ms"] = ms(dct8Cpu);
    state.counters["ours_peak_rss_MiB"] = PeakRssMiB(RUSAGE_SELF);  // the whole process, Qt included
    // The largest single child process (a run that made the folder counts ImageMagick here too).
    state.counters["vips_peak_rss_MiB"] = PeakRssMiB(RUSAGE_CHILDREN);
    state.counters["max_progress_gap_ms"] = maxGap;
    state.SetItemsProcessed(int64_t(ours.size()) * expected);
}

void RegisterLoad(const std::string& name, const fs::path& folder) {
    benchmark::RegisterBenchmark(("BM_LoadFolder_" + name).c_str(), BM_LoadFolder, folder)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The longest wait between two progress reports is what the user sees of responsiveness.
void BM_LoadFolder_1000x12MP(benchmark::State& state) {
    for (auto _ : state) {
        const LoadTimes mine = LoadOnce(LargeFolder());
        if (mine.loaded != unsigned(kLargeFolder)) state.SkipWithError("not every photo loaded");
        state.SetIterationTime(mine.wall);
        state.counters["max_progress_gap_ms"] = mine.maxGapMs;
        state.counters["ours_cpu_ms"] = mine.cpu * 1000;
    }
    state.counters["ours_peak_rss_MiB"] = PeakRssMiB(RUSAGE_SELF);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLargeFolder);
}
BENCHMARK(BM_LoadFolder_1000x12MP)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The view needs an application object, which the library's own main does not make.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!PrepareFolders()) {
        std::fprintf(stderr, "could not make the benchmark folder %s\n", PhotoFolder().c_str());
        return 1;
    }
    RegisterLoad("100x12MP_without_Exif_thumbnails", PlainFolder());
    RegisterLoad("100x12MP_with_Exif_thumbnails", ExifFolder());
    if (argc > 1) RegisterLoad("given_folder", fs::path(argv[1]));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
