// The metafile reader on hostile files beside the same reader on a normal metafile of the same
// picture size: text under an absurd reference device or world transform, a 16 KB polygon whose
// 4000 edges all cross a 4096 x 4096 picture, 2000 flood fills of the whole of one, a 4000-line
// path widened by a dotted pen five times, 400 raster operations or pattern fills over such a
// picture, files of 65,535 and 140,000 brush records, clips of many stripes, holes, rectangles
// and triangles, and headers declaring 8192 x 8192. Each
// must cost a fraction of a second and a bounded amount of memory: the time is per decode, and
// the counter gives the process's peak resident memory in MB after it. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxFile.h"
#include "image/PxImageWMF.h"
#include "image/PxThumbnail.h"

namespace {

constexpr char kFixtures[] = "tests/data/image/wmf/";

std::vector<uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written by tests/data/image/wmf/make-wmf.py, make-drawing.py and make-bitmaps.py.
std::vector<uint8_t> Fixture(const std::string& name) {
    return Read(std::string(ORVELLE_BENCH_DIR) + "/../" + kFixtures + name);
}

// A file written by one of the fixture scripts with the arguments given, made once in a folder of
// this process's own.
std::vector<uint8_t> Made(const std::string& script, const std::string& arguments, const std::string& name) {
    const std::filesystem::path folder =
        bench::WorkFolder(nullptr, "orvelle_metafile_bench_" + std::to_string(::getpid()));
    const std::filesystem::path file = folder / name;
    bench::MakeOnce(file, "python3 " +
                              bench::Quoted(std::string(ORVELLE_BENCH_DIR) + "/../" + kFixtures + script) +
                              " " + arguments + " " + bench::Quoted(file));
    std::vector<uint8_t> bytes = Read(file);
    std::filesystem::remove_all(folder);
    return bytes;
}

// A 100 x 100 placeable metafile with a table of 65,535 objects and `count` brush records: the
// table fills and every later record finds it full.
std::vector<uint8_t> Brushes(int count) {
    return Made("make-wmf.py", "brushes " + std::to_string(count),
                "brushes-" + std::to_string(count) + ".wmf");
}

// One of the costly clip files of make-regions.py (2000 x 2000 pictures, a red fill of the whole
// picture under the clip at the end).
std::vector<uint8_t> Hostile(const std::string& name, int count) {
    return Made("make-regions.py", "hostile " + name + " " + std::to_string(count),
                name + "-" + std::to_string(count));
}

// Text is drawn only inside a GUI application, as in the program.
void NeedFonts() {
    static int argc = 1;
    static char name[] = "Metafile_bench";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)offscreen;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Decode(benchmark::State& state, std::vector<uint8_t> bytes) {
    NeedFonts();
    for (auto _ : state) {
        PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
        PxImageWMF img;
        benchmark::DoNotOptimize(img.Decode(&file));
    }
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Metafile_Normal4096(benchmark::State& state) { Decode(state, Fixture("drawing-4096.wmf")); }
void BM_Metafile_StarPolygon4096(benchmark::State& state) { Decode(state, Fixture("star.wmf")); }
void BM_Metafile_TextAbsurdDevice(benchmark::State& state) { Decode(state, Fixture("absurd-device.emf")); }
void BM_Metafile_TextAbsurdTransform(benchmark::State& state) {
    Decode(state, Fixture("text-transform.emf"));
}
void BM_Metafile_FloodFills4096(benchmark::State& state) { Decode(state, Fixture("floodfills-4096.emf")); }
void BM_Metafile_WidenedPaths4096(benchmark::State& state) { Decode(state, Fixture("widen-4096.emf")); }
void BM_Metafile_RopBlits4096(benchmark::State& state) { Decode(state, Fixture("rop-blits-4096.emf")); }
void BM_Metafile_Rop2Fills4096(benchmark::State& state) { Decode(state, Fixture("rop2-fills-4096.emf")); }
void BM_Metafile_PatternFills4096(benchmark::State& state) {
    Decode(state, Fixture("pattern-fills-4096.emf"));
}
// Found by the fuzzer: bounds of 8 x 1,179,689 pixels, one flood fill of the whole and seven
// STRETCHBLTs in 3.3 KB (the toolkit once filled its tall, narrow bands a few rows a thread).
void BM_Metafile_TallFillAndBlits(benchmark::State& state) {
    Decode(state, Fixture("fuzz-tall-fill-blits.emf"));
}
void BM_Metafile_Brushes65535(benchmark::State& state) { Decode(state, Brushes(65535)); }
void BM_Metafile_Brushes140000(benchmark::State& state) { Decode(state, Brushes(140000)); }

// Files of make-budget.py (written to its standard output): sound charts drawn whole (30 series of
// 60 points on 3000 x 2000, 200 random walks on 1200 x 800), eight STRETCHDIBITS enlarging a 2 x 2
// RLE8 bitmap over 8192 x 8192, and files refused for costing more than their budget: 40 fills of
// 4096 x 4096, 50 flood fills under XOR, a dashed pen made 4 pixels wide by its transform along 5
// million pixels, 1100 text entries sharing a 4000-unit string.
std::vector<uint8_t> Budget(const std::string& name) { return Made("make-budget.py", name + " >", name); }

void BM_Metafile_Chart30Series3000x2000(benchmark::State& state) { Decode(state, Budget("chart-30x60")); }
void BM_Metafile_RandomWalks200(benchmark::State& state) { Decode(state, Budget("walks-200")); }
void BM_Metafile_StretchRle8Enlarged8192(benchmark::State& state) { Decode(state, Budget("stretch-rle8")); }
void BM_Metafile_Fills40Refused(benchmark::State& state) { Decode(state, Budget("fills-40")); }
void BM_Metafile_FloodFillsXorRefused(benchmark::State& state) { Decode(state, Budget("floodfills-xor")); }
void BM_Metafile_WideDashesRefused(benchmark::State& state) { Decode(state, Budget("dashes-wide")); }
void BM_Metafile_SharedStringRefused(benchmark::State& state) { Decode(state, Budget("shared-string")); }
BENCHMARK(BM_Metafile_Chart30Series3000x2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_RandomWalks200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_StretchRle8Enlarged8192)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Fills40Refused)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_FloodFillsXorRefused)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_WideDashesRefused)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_SharedStringRefused)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Opens the file and makes the grid's 68 x 68 thumbnail of it, as the browser does. Run each
// alone (--benchmark_filter) for its own peak memory.
void BM_Metafile_Clip(benchmark::State& state, const std::string& name, int count) {
    NeedFonts();
    const std::vector<uint8_t> bytes = Hostile(name, count);
    const std::filesystem::path folder =
        bench::WorkFolder(nullptr, "orvelle_metafile_clip_" + std::to_string(::getpid()));
    // The grid lists only photo names: a metafile reaches its reader under one of them.
    const std::filesystem::path file = folder / (name + ".jpg");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bool drawn = false;
    for (auto _ : state) drawn = MakeThumbnail(file.string(), 68, 68).Picture != nullptr;
    std::filesystem::remove_all(folder);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["drawn"] = drawn;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_Metafile_Clip, ExcludeStripes50, "stripes", 50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, ExcludeStripes100, "stripes", 100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, ExcludeStripes200, "stripes", 200)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, StripesEachWithAPixel1000, "stripes-pixels", 1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, Holes1000, "holes", 1000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, Holes2000, "holes", 2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, Holes4000, "holes", 4000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, XorOneRectangle2000, "xor", 2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, OverlappingRegion2000, "overlapping", 2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, OverlappingRegion4000, "overlapping", 4000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, OverlappingRegion6000, "overlapping", 6000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, OverlappingRegion100000, "overlapping", 100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, WmfRegionSelectClip24000, "createregion-select", 24000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, WmfRegionSelectObject24000, "createregion-object", 24000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, PathOfTriangles6000, "path-triangles", 6000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, PathOfTriangles60000, "path-triangles", 60000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, WmfDeclares8192, "declared-wmf", 8192)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Metafile_Clip, EmfDeclares8192, "declared-emf", 8192)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK(BM_Metafile_Normal4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_StarPolygon4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdDevice)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdTransform)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_FloodFills4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_WidenedPaths4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_RopBlits4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Rop2Fills4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_PatternFills4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TallFillAndBlits)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes140000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
