// Drawing a 24-megapixel photo into a thumbnail box and into a window-sized rectangle, beside Qt's own
// QPainter::drawImage doing the same on the same surface, in the same process and the same rounds,
// alternately: once from the photo's rows wrapped as they lie (24-bit, bottom row first, so drawn
// through a flipping transform: the like-for-like peer) and once from a QImage already in Qt's
// preferred format (the best case Qt can have, with a conversion done beforehand).
// Both sides spread a large drawing over threads. Ours draws in bands of rows, one per usable
// processor (at most 8, fewer for a small picture: plat::DrawingBands). The flipped peer is Qt's
// drawing as it comes, which spreads over Qt's drawing thread pool (sized from the processors the
// process may use). The prepared peer draws in as many bands of rows as ours, each band with a
// painter of its own on the surface's rows it covers, run by the same band runner as ours, so that
// ratio_rgb32 compares the drawing itself at equal threads. The counters ours_threads, qt_bands and
// qt_threads say how many each had (run under `taskset` all follow). Each ratio (ours / Qt's, below
// 1: we are faster) is printed for wall-clock time and for processor time (user + system, all
// threads of the process together), medians of the rounds: ratio_rgb32 and ratio_rgb32_cpu are the
// ratios of the drawing; flipped_rows_ratio and flipped_rows_ratio_cpu (left out of the closing
// table) mostly measure Qt converting the 24-bit rows to its own format on every draw.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"
#include "platform/Bands.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// A photo-sized picture with smooth gradients and fine detail, made once.
const PxImage& Photo() {
    static const PxImage photo = [] {
        PxImage image(bench::kPhotoWidth, bench::kPhotoHeight, 24, PXIMAGE_FORMAT_UNKNOWN);
        for (int y = 0; y < bench::kPhotoHeight; ++y) {
            uint8_t* p = image.GetRowPointer(y);
            for (int x = 0; x < bench::kPhotoWidth; ++x, p += 3) {
                p[0] = uint8_t(x * 255 / bench::kPhotoWidth);
                p[1] = uint8_t(y * 255 / bench::kPhotoHeight);
                p[2] = uint8_t((x ^ y) & 0xFF);
            }
        }
        return image;
    }();
    return photo;
}

// The photo's rows as Qt sees them without copying: the top row of the QImage is the photo's bottom row.
QImage WrappedRows(const PxImage& photo) {
    return QImage(photo.GetBits(), photo.GetWidth(), photo.GetHeight(), photo.GetRowBytes(),
                  QImage::Format_BGR888);
}

// Target boxes: a thumbnail cell and the photo fitted into a 1920 x 1080 window.
struct Box {
    int width, height;
};
constexpr Box kThumbnail{160, 107};
constexpr Box kWindow{1620, 1080};

void Report(benchmark::State& state, const Box& box) {
    state.SetItemsProcessed(int64_t(state.iterations()) * box.width * box.height);
    state.counters["pixels"] = double(box.width) * box.height;
}

// Wall-clock and processor milliseconds of one drawing, from a batch long enough to measure.
struct Cost {
    std::vector<double> wall, cpu;
    template <class Draw>
    void Measure(int batch, Draw draw) {
        const double cpuStart = bench::OwnCpuSeconds();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) draw();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / batch);
        cpu.push_back((bench::OwnCpuSeconds() - cpuStart) * 1000 / batch);
    }
    double Wall() const { return bench::Summarize(wall, bench::Pick::Median); }
    double Cpu() const { return bench::Summarize(cpu, bench::Pick::Median); }
};

// The threads of Qt's drawing pool this process has started so far (they are named so).
int QtPoolThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.rfind("Thread (pooled)", 0) == 0 ? 1 : 0;
    }
    return count;
}

// QPainter drawing the picture stretched over the whole surface in `bands` bands of rows, each band
// on its own thread through a painter of its own on the surface's rows it covers (a surface takes one
// painter at a time).
void DrawInBands(QImage& surface, const QImage& picture, int bands) {
    uchar* const bits = surface.bits();
    const int width = surface.width(), height = surface.height();
    plat::RunBands(0, height, (height + bands - 1) / bands, [&](int top, int bottom) {
        QImage rows(bits + qsizetype(top) * surface.bytesPerLine(), width, bottom - top,
                    surface.bytesPerLine(), surface.format());
        QPainter painter(&rows);
        painter.drawImage(QRectF(0, -top, width, height), picture);
    });
}

// StretchTo beside QPainter on the wrapped rows and on a prepared RGB32 copy, alternately.
void BM_StretchTo_vs_QPainter(benchmark::State& state, Box box) {
    const PxImage& photo = Photo();
    plat::TBitmap surface(box.width, box.height);
    plat::TDeviceContext dc(surface);
    const QImage rows = WrappedRows(photo);
    const QImage prepared = rows.mirrored().convertToFormat(QImage::Format_RGB32);
    QImage qtSurface(box.width, box.height, QImage::Format_RGB32);
    const int bands = plat::DrawingBands(box.height, box.width);
    QPainter painter(&qtSurface);
    const QTransform flip(1, 0, 0, -1, 0, box.height);
    const QRectF target(0, 0, box.width, box.height);
    const int batch = std::max(1, 2000000 / (box.width * box.height));
    Cost ours, qt, qtPrepared;
    for (auto _ : state) {
        ours.Measure(batch, [&] { benchmark::DoNotOptimize(photo.StretchTo(&dc, 0, 0, box.width, box.height)); });
        qt.Measure(batch, [&] {
            painter.setTransform(flip);
            painter.drawImage(target, rows);
            benchmark::DoNotOptimize(qtSurface.constBits());
        });
        qtPrepared.Measure(batch, [&] {
            DrawInBands(qtSurface, prepared, bands);
            benchmark::DoNotOptimize(qtSurface.constBits());
        });
        state.SetIterationTime(ours.wall.back() / 1000);
    }
    state.counters["ours_threads"] = bands;
    state.counters["qt_bands"] = bands;
    state.counters["qt_threads"] = QtPoolThreads();
    state.SetLabel(
        "in-process vs QPainter on RGB32 rows in-process, equal threads, median of interleaved rounds");
    state.counters["ours_ms"] = ours.Wall();
    state.counters["ours_cpu_ms"] = ours.Cpu();
    bench::SetPeerCounters(state, "qpainter_rgb32_ms", "ratio_rgb32", ours.Wall(), qtPrepared.Wall());
    bench::SetPeerCounters(state, "qpainter_rgb32_cpu_ms", "ratio_rgb32_cpu", ours.Cpu(), qtPrepared.Cpu());
    bench::SetPeerCounters(state, "qpainter_flipped_ms", "flipped_rows_ratio", ours.Wall(), qt.Wall());
    bench::SetPeerCounters(state, "qpainter_flipped_cpu_ms", "flipped_rows_ratio_cpu", ours.Cpu(), qt.Cpu());
    Report(state, box);
}

// At its own size in a 1920 x 1080 window: only the visible part is drawn.
constexpr Box kScreen{1920, 1080};

void BM_DrawToOwnSize(benchmark::State& state) {
    const PxImage& photo = Photo();
    plat::TBitmap surface(kScreen.width, kScreen.height);
    plat::TDeviceContext dc(surface);
    for (auto _ : state) benchmark::DoNotOptimize(photo.DrawTo(&dc, -1000, -900));
    Report(state, kScreen);
}

void BM_QPainterOwnSizeFlippedRows(benchmark::State& state) {
    const QImage rows = WrappedRows(Photo());
    QImage surface(kScreen.width, kScreen.height, QImage::Format_RGB32);
    QPainter painter(&surface);
    painter.setTransform(QTransform(1, 0, 0, -1, -1000, bench::kPhotoHeight - 900));
    for (auto _ : state) {
        painter.drawImage(0, 0, rows);
        benchmark::DoNotOptimize(surface.constBits());
    }
    Report(state, kScreen);
}

BENCHMARK_CAPTURE(BM_StretchTo_vs_QPainter, Thumbnail_160x107, kThumbnail)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchTo_vs_QPainter, Window_1620x1080, kWindow)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawToOwnSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterOwnSizeFlippedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
