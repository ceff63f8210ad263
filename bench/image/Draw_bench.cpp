// Drawing a 12-megapixel photo into a thumbnail box and into a screen-sized window, beside Qt's own
// QPainter::drawImage doing the same on the same surface: once from the photo's rows wrapped as they
// lie (24-bit, bottom row first, so drawn through a flipping transform) and once from a QImage
// already in Qt's preferred format (the best case Qt can have, with a conversion done beforehand).
// Times are wall-clock: Qt spreads large drawings over worker threads, our drawing runs on one.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace {

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;

// A photo-sized picture with smooth gradients and fine detail, made once.
const PxImage& Photo() {
    static const PxImage photo = [] {
        PxImage image(kPhotoWidth, kPhotoHeight, 24, PXIMAGE_FORMAT_UNKNOWN);
        for (int y = 0; y < kPhotoHeight; ++y) {
            uint8_t* p = image.GetRowPointer(y);
            for (int x = 0; x < kPhotoWidth; ++x, p += 3) {
                p[0] = uint8_t(x * 255 / kPhotoWidth);
                p[1] = uint8_t(y * 255 / kPhotoHeight);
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
constexpr Box kThumbnail{160, 120};
constexpr Box kWindow{1440, 1080};

void Report(benchmark::State& state, const Box& box) {
    state.SetItemsProcessed(int64_t(state.iterations()) * box.width * box.height);
    state.counters["pixels"] = double(box.width) * box.height;
}

void BM_StretchTo(benchmark::State& state, Box box) {
    const PxImage& photo = Photo();
    plat::TBitmap surface(box.width, box.height);
    plat::TDeviceContext dc(surface);
    for (auto _ : state) benchmark::DoNotOptimize(photo.StretchTo(&dc, 0, 0, box.width, box.height));
    Report(state, box);
}

void BM_QPainterFlippedRows(benchmark::State& state, Box box) {
    const QImage rows = WrappedRows(Photo());
    QImage surface(box.width, box.height, QImage::Format_RGB32);
    QPainter painter(&surface);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, box.height));
    for (auto _ : state) {
        painter.drawImage(QRectF(0, 0, box.width, box.height), rows);
        benchmark::DoNotOptimize(surface.constBits());
    }
    Report(state, box);
}

void BM_QPainterPreparedRGB32(benchmark::State& state, Box box) {
    const QImage prepared = WrappedRows(Photo()).mirrored().convertToFormat(QImage::Format_RGB32);
    QImage surface(box.width, box.height, QImage::Format_RGB32);
    QPainter painter(&surface);
    for (auto _ : state) {
        painter.drawImage(QRectF(0, 0, box.width, box.height), prepared);
        benchmark::DoNotOptimize(surface.constBits());
    }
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
    painter.setTransform(QTransform(1, 0, 0, -1, -1000, kPhotoHeight - 900));
    for (auto _ : state) {
        painter.drawImage(0, 0, rows);
        benchmark::DoNotOptimize(surface.constBits());
    }
    Report(state, kScreen);
}

BENCHMARK_CAPTURE(BM_StretchTo, Thumbnail_160x120, kThumbnail)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QPainterFlippedRows, Thumbnail_160x120, kThumbnail)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_QPainterPreparedRGB32, Thumbnail_160x120, kThumbnail)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StretchTo, Window_1440x1080, kWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QPainterFlippedRows, Window_1440x1080, kWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_QPainterPreparedRGB32, Window_1440x1080, kWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DrawToOwnSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterOwnSizeFlippedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
