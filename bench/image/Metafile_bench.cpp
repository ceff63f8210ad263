// The metafile reader on hostile files beside the same reader on a normal metafile of the same
// picture size: text under an absurd reference device or world transform, a 16 KB polygon whose
// 4000 edges all cross a 4096 x 4096 picture, 400 raster operations or pattern fills over such a
// picture, and files of 65,535 and 140,000 brush records. Each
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

namespace {

constexpr char kFixtures[] = "tests/data/image/wmf/";

std::vector<uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written by tests/data/image/wmf/make-wmf.py and make-bitmaps.py.
std::vector<uint8_t> Fixture(const std::string& name) {
    return Read(std::string(ORVELLE_BENCH_DIR) + "/../" + kFixtures + name);
}

// A 100 x 100 placeable metafile with a table of 65,535 objects and `count` brush records: the
// table fills and every later record finds it full. Made once in a folder of this process's own.
std::vector<uint8_t> Brushes(int count) {
    const std::filesystem::path folder =
        bench::WorkFolder(nullptr, "orvelle_metafile_bench_" + std::to_string(::getpid()));
    const std::filesystem::path file = folder / ("brushes-" + std::to_string(count) + ".wmf");
    bench::MakeOnce(file,
                    "python3 " +
                        bench::Quoted(std::string(ORVELLE_BENCH_DIR) + "/../" + kFixtures + "make-wmf.py") +
                        " brushes " + std::to_string(count) + " " + bench::Quoted(file));
    std::vector<uint8_t> bytes = Read(file);
    std::filesystem::remove_all(folder);
    return bytes;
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
void BM_Metafile_RopBlits4096(benchmark::State& state) { Decode(state, Fixture("rop-blits-4096.emf")); }
void BM_Metafile_Rop2Fills4096(benchmark::State& state) { Decode(state, Fixture("rop2-fills-4096.emf")); }
void BM_Metafile_PatternFills4096(benchmark::State& state) { Decode(state, Fixture("pattern-fills-4096.emf")); }
void BM_Metafile_Brushes65535(benchmark::State& state) { Decode(state, Brushes(65535)); }
void BM_Metafile_Brushes140000(benchmark::State& state) { Decode(state, Brushes(140000)); }

BENCHMARK(BM_Metafile_Normal4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_StarPolygon4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdDevice)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdTransform)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_RopBlits4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Rop2Fills4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_PatternFills4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes140000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
