// The metafile reader on hostile files beside the same reader on a normal metafile of the same
// picture size: text under an absurd reference device or world transform, a 16 KB polygon whose
// 4000 edges all cross a 4096 x 4096 picture, and files of 65,535 and 140,000 brush records. Each
// must cost a fraction of a second and a bounded amount of memory: the time is per decode, and
// the counter gives the process's peak resident memory in MB after it. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImageWMF.h"

namespace {

// Written by tests/data/image/wmf/make-wmf.py.
std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(ORVELLE_BENCH_DIR) + "/../tests/data/image/wmf/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 100 x 100 placeable metafile (96 units an inch) with a table of 65,535 objects and `count`
// brush records: the table fills and every later record finds it full.
std::vector<uint8_t> Brushes(uint32_t count) {
    std::vector<uint8_t> out;
    const uint16_t place[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 100, 96, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t word : place) {
        Put16(out, word);
        checksum ^= word;
    }
    Put16(out, checksum);
    const uint32_t words = 9 + count * 7 + 3;
    Put16(out, 1), Put16(out, 9), Put16(out, 0x300), Put32(out, words), Put16(out, 65535), Put32(out, 7),
        Put16(out, 0);
    for (uint32_t i = 0; i < count; ++i) {
        Put32(out, 7), Put16(out, 0x02FC);  // CREATEBRUSHINDIRECT: style, colour, hatch
        Put16(out, 0), Put32(out, 0x0000FF), Put16(out, 0);
    }
    Put32(out, 3), Put16(out, 0);
    return out;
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
void BM_Metafile_Brushes65535(benchmark::State& state) { Decode(state, Brushes(65535)); }
void BM_Metafile_Brushes140000(benchmark::State& state) { Decode(state, Brushes(140000)); }

BENCHMARK(BM_Metafile_Normal4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_StarPolygon4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdDevice)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_TextAbsurdTransform)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes65535)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metafile_Brushes140000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
