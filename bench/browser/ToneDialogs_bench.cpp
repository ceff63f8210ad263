// The light and colour dialogs on a 24-megapixel photo (6000 x 4000):
// - the repaint of the preview after its timer fires (a slider moved, then the one-shot timer:
//   the frame's small copy filtered and drawn), beside the same filters on the full photo, which
//   is what a preview computed at full size would cost before it could be scaled down;
// - opening the dialog (the photo scaled once into the frame);
// - applying the light dialog's result on OK: one pass of the composed table, beside the two
//   passes of brightness/contrast and then gamma.
// Medians of the iterations; wall-clock time (the full-photo filters spread over the cores; the
// preview is one thread's work). Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

#include "app/Geometry.h"
#include "app/TrackBarEx.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "browser/ColorsWindow.h"
#include "browser/LightWindow.h"
#include "image/PxImage.h"

namespace {

// A photo with a camera's detail: smooth colour fields under grain, 24 bpp, made once.
const PxImage& Photo() {
    static const std::unique_ptr<PxImage> photo = [] {
        auto img = std::make_unique<PxImage>(bench::kPhotoWidth, bench::kPhotoHeight, 24, PXIMAGE_FORMAT_JPG);
        std::mt19937 random(7);
        for (int y = 0; y < img->GetHeight(); ++y) {
            uint8_t* row = img->GetRowPointer(y);
            for (int x = 0; x < img->GetWidth(); ++x) {
                const int grain = int(random() % 24);
                row[3 * x] = uint8_t((x * 255 / bench::kPhotoWidth + grain) & 0xFF);
                row[3 * x + 1] = uint8_t((y * 255 / bench::kPhotoHeight + grain) & 0xFF);
                row[3 * x + 2] = uint8_t(((x + y) / 64 % 200) + grain);
            }
        }
        return img;
    }();
    return *photo;
}

// A slider moved to alternating positions, then its timer fired: the time the window takes
// from the timer to the repainted preview.
void PreviewAfterTimer(benchmark::State& state, TPreviewDialog& dialog, TTrackBarEx& slider, int a, int b) {
    PxImage photo(Photo());
    dialog.Photo = &photo;
    dialog.Show();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slider.SetPosition(++i % 2 ? a : b);
        state.ResumeTiming();
        dialog.RepaintTimer->OnTimer(dialog.RepaintTimer);
    }
    dialog.Close();
}

void BM_LightPreviewAfterTimer_6000x4000(benchmark::State& state) {
    TLightWnd light(nullptr);
    PreviewAfterTimer(state, light, *light.BrightnessBar, 20, 35);
}
BENCHMARK(BM_LightPreviewAfterTimer_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorsPreviewAfterTimer_6000x4000(benchmark::State& state) {
    TColorsWnd colors(nullptr);
    PreviewAfterTimer(state, colors, *colors.SaturationBar, 30, -40);
}
BENCHMARK(BM_ColorsPreviewAfterTimer_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same filters on the full photo (a fresh copy each time, made outside the timing).
void FullPhoto(benchmark::State& state, bool (*filters)(PxImage&)) {
    PxImage photo(Photo());
    for (auto _ : state) {
        state.PauseTiming();
        photo.CopyFrom(Photo());
        state.ResumeTiming();
        filters(photo);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * bench::kPhotoWidth * bench::kPhotoHeight);
}

bool LightFilters(PxImage& photo) { return photo.AdjustLight(20, 0, 1.0f); }
bool ColorsFilters(PxImage& photo) {
    if (!photo.OffsetChannels(0, 0, 0)) return false;
    AdjustSaturation(photo, 30);
    return true;
}
bool LightTwoPasses(PxImage& photo) { return photo.AdjustBrightnessContrast(10, 10) && photo.ApplyGamma(1.2f); }
bool LightOnePass(PxImage& photo) { return photo.AdjustLight(10, 10, 1.2f); }

void BM_LightFiltersOnFullPhoto_6000x4000(benchmark::State& state) { FullPhoto(state, LightFilters); }
BENCHMARK(BM_LightFiltersOnFullPhoto_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorsFiltersOnFullPhoto_6000x4000(benchmark::State& state) { FullPhoto(state, ColorsFilters); }
BENCHMARK(BM_ColorsFiltersOnFullPhoto_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LightOkTwoPasses_6000x4000(benchmark::State& state) { FullPhoto(state, LightTwoPasses); }
BENCHMARK(BM_LightOkTwoPasses_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LightOkOnePass_6000x4000(benchmark::State& state) { FullPhoto(state, LightOnePass); }
BENCHMARK(BM_LightOkOnePass_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Opening the dialog: the photo scaled into the frame's two pictures.
void BM_OpenLightDialog_6000x4000(benchmark::State& state) {
    TLightWnd light(nullptr);
    PxImage photo(Photo());
    light.Photo = &photo;
    for (auto _ : state) {
        light.Show();
        state.PauseTiming();
        light.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLightDialog_6000x4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

const bool kMainSteps = bench::SetMainSteps({.Windows = true, .Prepare = [](int, char**) {
                                                 (void)Photo();
                                                 return true;
                                             }});
