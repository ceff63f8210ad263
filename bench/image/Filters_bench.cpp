// The editor's whole-photo operations on a 24-megapixel photo, beside libvips and ImageMagick
// (`/usr/bin/convert`) doing the nearest equivalent on the same pixels, every side with one thread
// per usable processor (run under `taskset`, all follow the affinity mask): libvips with its
// concurrency and ImageMagick with MAGICK_THREAD_LIMIT set to that count, ours through its own
// pixel walkers.
//
// The photo is made once (ImageMagick plasma, enlarged and grained like a camera picture) in
// $ORVELLE_BENCH_DIR (default <inputs or temp>/orvelle-bench) as PPM, libvips' .v and ImageMagick's
// .mpc. Ours run on the decoded photo as the editor calls them. libvips is opened at run time (the
// `vips` tool's own library, no headers needed) and runs in this process on the photo held in memory,
// each operation written out to memory: ours and libvips alternate in every round, in-process both,
// and ratio_vips (wall) and ratio_vips_cpu (processor time of all threads) compare the medians. The
// light and colour dialogs' goal, at most libvips' time, reads ratio_vips_cpu: the work each side
// does, which other work on a shared machine tilts less than the wall-clock time.
// Where ours works in place (the light and colour dialogs, the mirror), the editor's photo is memory
// that is there already; libvips cannot work in place, so it writes into an output block of the
// photo's size made and faulted in once, outside the timing, and kept for every round: neither side
// pays for new pages, and nothing is taken off either side's time.
// ImageMagick runs as a command; its time is the command's minus that of the same command only
// loading the photo (best of three each): ratio_magick and ratio_magick_cpu. Ratios are ours / the
// peer's: below 1 we are faster.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"
#include "image/PxImage_Walk.h"
#include "platform/Processors.h"

namespace {

namespace fs = std::filesystem;

// The threads every side may use: one per usable processor, as our pixel walkers take them.
unsigned Threads() { return std::min(plat::UsableProcessorCount(), pxwalk::kMaxWorkers); }

const fs::path& BenchDir() {
    static const fs::path dir = bench::WorkFolder("ORVELLE_BENCH_DIR", "orvelle-bench");
    return dir;
}

fs::path PhotoPath(const std::string& extension) { return BenchDir() / ("photo_6000x4000." + extension); }

// The light dialog's OK on the photo: brightness 10, contrast 10, then gamma 1.2, in one pass of
// the composed table as the editor applies it.
void LightDialog(PxImage& img) { img.AdjustLight(10, 10, 1.2f); }

// The same as the two passes it replaces: brightness and contrast, then gamma.
void LightTwoPasses(PxImage& img) {
    img.AdjustBrightnessContrast(10, 10);
    img.ApplyGamma(1.2f);
}

// The colour dialog's OK on the photo: red +20, green -10, blue +5, then saturation +30.
constexpr int kRedOffset = 20, kGreenOffset = -10, kBlueOffset = 5, kSaturation = 30;

void ColoursDialog(PxImage& img) {
    img.OffsetChannels(kRedOffset, kGreenOffset, kBlueOffset);
    AdjustSaturation(img, kSaturation);
}

// The saturation as a colour matrix on red, green and blue (each channel f x itself + (1 - f) x the
// luminance, whose weights are ours), for `vips recomb` and ImageMagick's -color-matrix.
std::vector<double> SaturationMatrix() {
    const double f = kSaturation * 0.01 + 1, luminance[] = {306 / 1024.0, 601 / 1024.0, 117 / 1024.0};
    std::vector<double> m(9);
    for (int i = 0; i < 9; ++i) m[i] = (1 - f) * luminance[i % 3] + (i / 3 == i % 3 ? f : 0);
    return m;
}

std::string VipsRecombMatrix(const std::vector<double>& m) {
    std::ostringstream text;
    text << "3 3\n";
    for (int i = 0; i < 9; ++i) text << m[i] << (i % 3 == 2 ? "\n" : " ");
    return text.str();
}

// ImageMagick's offsets (per cent of its range) and the matrix.
std::string MagickColours() {
    std::ostringstream options;
    const auto offset = [&](const char* channel, int value) {
        options << "-channel " << channel << " -evaluate add " << value * 100.0 / 255 << "% ";
    };
    offset("R", kRedOffset);
    offset("G", kGreenOffset);
    offset("B", kBlueOffset);
    const std::vector<double> m = SaturationMatrix();
    options << "+channel -color-matrix '3x3:";
    for (int i = 0; i < 9; ++i) options << (i ? "," : "") << m[i];
    options << "'";
    return options.str();
}

// The same two tables composed into one, as a 256 x 1 grey PGM for `vips maplut`.
std::string LightDialogTable() {
    PxImage ramp(256, 1, 24, PXIMAGE_FORMAT_BMP);
    for (int v = 0; v < 256; ++v) ramp.SetPixelColor(v, 0, RGBQUAD{uint8_t(v), uint8_t(v), uint8_t(v), 0});
    LightDialog(ramp);
    std::string pgm = "P5\n256 1\n255\n";
    for (int v = 0; v < 256; ++v) pgm.push_back(static_cast<char>(ramp.GetPixelColor(v, 0, false).rgbGreen));
    return pgm;
}

// The 3 x 3 kernel that the unsharp mask amounts to (before its threshold of 1):
// (1 + amount) x the pixel - amount x the blur, the blur being the outer product of the 3-tap kernel.
std::vector<double> UnsharpKernel(float radius, float amount) {
    const std::vector<float> w = PxImage::BuildGaussianKernel(radius);
    std::vector<double> k(9);
    for (int i = 0; i < 9; ++i) k[i] = -amount * double(w[i / 3]) * double(w[i % 3]);
    k[4] += 1.0 + amount;
    return k;
}

// vips matrix file with integer weights (libvips' fast path): values x 1024, scale the sum.
std::string VipsMatrix(const std::vector<double>& k) {
    std::ostringstream m;
    long sum = 0;
    std::vector<long> v;
    for (double x : k) sum += v.emplace_back(std::lround(x * 1024));
    m << "3 3 " << sum << " 0\n";
    for (int i = 0; i < 9; ++i) m << v[i] << (i % 3 == 2 ? "\n" : " ");
    return m.str();
}

std::string MagickKernel(const std::vector<double>& k) {
    std::ostringstream m;
    m << "'3x3:";
    for (int i = 0; i < 9; ++i) m << (i ? "," : "") << k[i];
    m << "'";
    return m.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool MakeInputs() {
    const fs::path ppm = PhotoPath("ppm");
    if (!bench::MakeOnce(
            ppm, bench::PhotoCommand("-seed 7 -size 1500x1000 plasma:fractal", "0.4", "-depth 8", ppm)))
        return false;
    // Without these the peers have no input: libvips is then left out, ImageMagick's cells say n/a.
    bench::MakeOnce(PhotoPath("v"), "vips copy " + bench::Quoted(ppm) + " " + bench::Quoted(PhotoPath("v")));
    bench::MakeOnce(PhotoPath("mpc"),
                    "/usr/bin/convert " + bench::Quoted(ppm) + " " + bench::Quoted(PhotoPath("mpc")));
    WriteFile(BenchDir() / "light.pgm", LightDialogTable());
    WriteFile(BenchDir() / "sharpen.mat", VipsMatrix(UnsharpKernel(0.1f, 0.6f)));
    WriteFile(BenchDir() / "blur.mat", VipsMatrix(UnsharpKernel(-0.1f, -0.6f)));
    WriteFile(BenchDir() / "saturation.mat", VipsRecombMatrix(SaturationMatrix()));
    return true;
}

// The photo as the editor holds it: 24 bpp, rows bottom-up.
std::unique_ptr<PxImage> LoadPhoto() {
    std::ifstream in(PhotoPath("ppm"), std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    auto img = std::make_unique<PxImage>(width, height, 24, PXIMAGE_FORMAT_JPG);
    if (magic != "P6" || maxValue != 255 || !img->IsValid()) return nullptr;
    std::vector<char> row(static_cast<size_t>(width) * 3);
    for (int y = height - 1; y >= 0; --y) {
        in.read(row.data(), static_cast<std::streamsize>(row.size()));
        std::copy(row.begin(), row.end(), img->GetRowPointer(y));
        img->SwapRedBlue(img->GetRowPointer(y), static_cast<uint32_t>(row.size()));
    }
    return in ? std::move(img) : nullptr;
}

const PxImage& Photo() {
    static const std::unique_ptr<PxImage> photo = LoadPhoto();
    return *photo;
}

// ---- libvips, opened at run time ----

// The calls the peers make, with libvips 8's enum values (VipsAngle D90 = 1, VipsDirection
// HORIZONTAL = 0, VipsInterpretation B_W = 1, VipsPrecision INTEGER = 0, VipsBandFormat UCHAR = 0).
struct Vips {
    using Image = void;
    int (*init)(const char*);
    void (*concurrencySet)(int);
    void (*cacheSetMax)(int);
    Image* (*newFromFile)(const char*, ...);
    Image* (*copyMemory)(Image*);
    int (*rot)(Image*, Image**, int, ...);
    int (*flip)(Image*, Image**, int, ...);
    int (*colourspace)(Image*, Image**, int, ...);
    int (*maplut)(Image*, Image**, Image*, ...);
    int (*conv)(Image*, Image**, Image*, ...);
    int (*linear)(Image*, Image**, const double*, const double*, int, ...);
    int (*recomb)(Image*, Image**, Image*, ...);
    int (*cast)(Image*, Image**, int, ...);
    void* (*writeToMemory)(Image*, size_t*);
    Image* (*newFromMemory)(const void*, size_t, int, int, int, int);
    int (*write)(Image*, Image*);
    int (*width)(const Image*);
    int (*height)(const Image*);
    int (*bands)(const Image*);
    int (*format)(const Image*);
    void (*unref)(void*);
    void (*free)(void*);
    Image* photo = nullptr;
    Image* lightTable = nullptr;
    Image* sharpenMask = nullptr;
    Image* blurMask = nullptr;
    Image* saturationMatrix = nullptr;
};

template <class F>
bool Bind(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

// libvips ready with the photo in memory, or null when the library is missing.
const Vips* LoadVips() {
    static const std::unique_ptr<Vips> vips = []() -> std::unique_ptr<Vips> {
        void* library = dlopen("libvips.so.42", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) return nullptr;
        auto v = std::make_unique<Vips>();
        const bool bound =
            Bind(library, "vips_init", v->init) && Bind(library, "vips_concurrency_set", v->concurrencySet) &&
            Bind(library, "vips_cache_set_max", v->cacheSetMax) &&
            Bind(library, "vips_image_new_from_file", v->newFromFile) &&
            Bind(library, "vips_image_copy_memory", v->copyMemory) && Bind(library, "vips_rot", v->rot) &&
            Bind(library, "vips_flip", v->flip) && Bind(library, "vips_colourspace", v->colourspace) &&
            Bind(library, "vips_maplut", v->maplut) && Bind(library, "vips_conv", v->conv) &&
            Bind(library, "vips_linear", v->linear) && Bind(library, "vips_recomb", v->recomb) &&
            Bind(library, "vips_cast", v->cast) &&
            Bind(library, "vips_image_write_to_memory", v->writeToMemory) &&
            Bind(library, "vips_image_new_from_memory", v->newFromMemory) &&
            Bind(library, "vips_image_write", v->write) && Bind(library, "vips_image_get_width", v->width) &&
            Bind(library, "vips_image_get_height", v->height) &&
            Bind(library, "vips_image_get_bands", v->bands) &&
            Bind(library, "vips_image_get_format", v->format) &&
            Bind(RTLD_DEFAULT, "g_object_unref", v->unref) && Bind(RTLD_DEFAULT, "g_free", v->free);
        setenv("VIPS_CONCURRENCY", std::to_string(Threads()).c_str(), 1);
        if (!bound || v->init("Filters_bench") != 0) return nullptr;
        v->concurrencySet(int(Threads()));
        v->cacheSetMax(0);  // every iteration computes, none is answered from the operation cache
        const auto load = [&](const fs::path& path) { return v->newFromFile(path.c_str(), nullptr); };
        Vips::Image* file = load(PhotoPath("v"));
        v->photo = file != nullptr ? v->copyMemory(file) : nullptr;
        v->lightTable = load(BenchDir() / "light.pgm");
        v->sharpenMask = load(BenchDir() / "sharpen.mat");
        v->blurMask = load(BenchDir() / "blur.mat");
        v->saturationMatrix = load(BenchDir() / "saturation.mat");
        if (!v->photo || !v->lightTable || !v->sharpenMask || !v->blurMask || !v->saturationMatrix)
            return nullptr;
        return v;
    }();
    return vips.get();
}

using VipsCall = std::function<int(const Vips&, Vips::Image**)>;

// The colour dialog in libvips: the offsets (to bytes, clamped), the saturation matrix, back to bytes;
// one pipeline, computed as it is written out.
int VipsColours(const Vips& v, Vips::Image** out) {
    constexpr int kUchar = 0;
    const double scale[] = {1, 1, 1}, offsets[] = {kRedOffset, kGreenOffset, kBlueOffset};
    Vips::Image *offset = nullptr, *saturated = nullptr;
    int failed = v.linear(v.photo, &offset, scale, offsets, 3, "uchar", 1, nullptr);
    if (failed == 0) failed = v.recomb(offset, &saturated, v.saturationMatrix, nullptr);
    if (failed == 0) failed = v.cast(saturated, out, kUchar, nullptr);
    for (Vips::Image* step : {offset, saturated})
        if (step != nullptr) v.unref(step);
    return failed;
}

// ---- our operations ----

struct Operation {
    const char* name;
    std::function<void(PxImage&, PxImage&)> run;  // (photo copy, scratch destination)
    bool changesPhoto;                            // a fresh copy per iteration, made outside the timing
    bool inPlace;                                 // ours writes no new picture, libvips cannot help it
    VipsCall vips;                                // the nearest libvips operation
    std::string magick;                           // options between input and null:
    std::string differs = {};                     // where the sides do not do the same work, how
    bool goal = false;                            // at most libvips' processor time
};

std::vector<Operation> Operations() {
    constexpr int kD90 = 1, kHorizontal = 0, kGrey = 1, kInteger = 0;
    return {
        {"Grey", [](PxImage& p, PxImage&) { p.ConvertToGray(); }, true, false,
         [](const Vips& v, Vips::Image** out) { return v.colourspace(v.photo, out, kGrey, nullptr); },
         "-grayscale Rec601Luma"},
        {"RotateRight", [](PxImage& p, PxImage& d) { p.RotateRight(&d); }, false, false,
         [](const Vips& v, Vips::Image** out) { return v.rot(v.photo, out, kD90, nullptr); }, "-rotate 90"},
        {"Mirror", [](PxImage& p, PxImage&) { p.MirrorLeftRight(false, true); }, false, true,
         [](const Vips& v, Vips::Image** out) { return v.flip(v.photo, out, kHorizontal, nullptr); },
         "-flop"},
        {"LightDialog", [](PxImage& p, PxImage&) { LightDialog(p); }, false, true,
         [](const Vips& v, Vips::Image** out) { return v.maplut(v.photo, out, v.lightTable, nullptr); },
         "-brightness-contrast 10x10 -gamma 1.2", "", true},
        {"ColoursDialog", [](PxImage& p, PxImage&) { ColoursDialog(p); }, true, true, VipsColours,
         MagickColours(), "ours offsets then saturation in two passes, libvips one pipeline; ", true},
        {"LightTwoPasses", [](PxImage& p, PxImage&) { LightTwoPasses(p); }, false, true,
         [](const Vips& v, Vips::Image** out) { return v.maplut(v.photo, out, v.lightTable, nullptr); },
         "-brightness-contrast 10x10 -gamma 1.2", "ours in two passes, libvips in one table; "},
        {"Sharpen", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(0.1f, 0.6f, 1); }, true, false,
         [](const Vips& v, Vips::Image** out) {
             return v.conv(v.photo, out, v.sharpenMask, "precision", kInteger, nullptr);
         },
         "-morphology Convolve " + MagickKernel(UnsharpKernel(0.1f, 0.6f))},
        {"Blur", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(-0.1f, -0.6f, 1); }, true, false,
         [](const Vips& v, Vips::Image** out) {
             return v.conv(v.photo, out, v.blurMask, "precision", kInteger, nullptr);
         },
         "-morphology Convolve " + MagickKernel(UnsharpKernel(-0.1f, -0.6f))},
    };
}

// ImageMagick's own time for the options: its command's minus that of the same command only loading
// and storing the photo, best of three each.
bench::Times MagickTimes(const std::string& options) {
    const std::string prefix = "MAGICK_THREAD_LIMIT=" + std::to_string(Threads()) + " /usr/bin/convert " +
                               bench::Quoted(PhotoPath("mpc")) + " ";
    return bench::PeerTimes(bench::Shell(prefix + options + " null:"), 3, bench::Pick::Best,
                            bench::Shell(prefix + "null:"));
}

// The operation's 8-bit result written into `into`, when it is exactly that size.
bool WriteInto(const Vips& v, Vips::Image* result, std::vector<char>& into) {
    constexpr int kUchar = 0;
    const int width = v.width(result), height = v.height(result), bands = v.bands(result);
    if (v.format(result) != kUchar || size_t(width) * size_t(height) * size_t(bands) != into.size())
        return false;
    Vips::Image* target = v.newFromMemory(into.data(), into.size(), width, height, bands, kUchar);
    if (target == nullptr) return false;
    const bool written = v.write(result, target) == 0;
    v.unref(target);
    return written;
}

// The libvips operation computed and written to memory: into `reused` (its pages faulted in
// already) when given, else to a fresh block, as libvips works on its own.
bool VipsToMemory(const Vips& v, const VipsCall& operation, std::vector<char>* reused) {
    Vips::Image* result = nullptr;
    if (operation(v, &result) != 0) return false;
    bool written = false;
    if (reused != nullptr) {
        written = WriteInto(v, result, *reused);
    } else {
        size_t size = 0;
        void* fresh = v.writeToMemory(result, &size);
        written = fresh != nullptr;
        v.free(fresh);
    }
    v.unref(result);
    return written;
}

// What the row compares, for the table of ratios.
std::string Label(const Operation& op) {
    return op.differs + "equal threads; libvips in-process" +
           (op.inPlace ? " into an output block faulted in before (ours in place, no new pages either side)"
                       : "") +
           ", interleaved medians; ImageMagick less its load, best of 3";
}

// Ours and libvips alternately in every round; then ImageMagick.
void BM_Operation(benchmark::State& state, const Operation& op) {
    const Vips* v = LoadVips();
    PxImage photo(Photo()), scratch;
    // Made (and so faulted in) here, outside the timing, where ours works in place.
    std::vector<char> vipsOutput(
        op.inPlace && v != nullptr ? size_t(3) * bench::kPhotoWidth * bench::kPhotoHeight : 0);
    std::vector<double> oursWall, oursCpu, vipsWall, vipsCpu;
    for (auto _ : state) {
        if (op.changesPhoto) photo.CopyFrom(Photo());
        const bench::Times ours = bench::TimeCall([&] {
            op.run(photo, scratch);
            benchmark::ClobberMemory();
            return true;
        });
        oursWall.push_back(ours.wall);
        oursCpu.push_back(ours.cpu);
        state.SetIterationTime(ours.wall);
        if (v == nullptr) continue;
        const bench::Times peer =
            bench::TimeCall([&] { return VipsToMemory(*v, op.vips, op.inPlace ? &vipsOutput : nullptr); });
        if (peer.Failed()) {
            state.SkipWithError("libvips could not compute or write the operation");
            break;
        }
        vipsWall.push_back(peer.wall);
        vipsCpu.push_back(peer.cpu);
    }
    if (state.error_occurred()) return;
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    state.counters["ours_ms"] = ms(oursWall);
    state.counters["ours_cpu_ms"] = ms(oursCpu);
    state.counters["threads"] = Threads();
    if (v != nullptr) {
        bench::SetPeerCounters(state, "vips_ms", "ratio_vips", ms(oursWall), ms(vipsWall));
        bench::SetPeerCounters(state, "vips_cpu_ms", "ratio_vips_cpu", ms(oursCpu), ms(vipsCpu));
        if (op.goal) bench::SetGoal(state, "ratio_vips_cpu", 1.0);
    }
    const bench::Times magick = MagickTimes(op.magick);
    if (!magick.Failed()) {
        bench::SetPeerCounters(state, "magick_ms", "ratio_magick", ms(oursWall), magick.wall * 1000);
        bench::SetPeerCounters(state, "magick_cpu_ms", "ratio_magick_cpu", ms(oursCpu), magick.cpu * 1000);
    }
    state.SetLabel(Label(op));
    bench::SetPhotoPixelsProcessed(state);
}

}  // namespace

const bool kMainSteps = bench::SetMainSteps(
    {.Windows = true, .Prepare = [](int, char**) {
         if (!MakeInputs() || Photo().GetWidth() != bench::kPhotoWidth) {
             std::fprintf(stderr, "Filters_bench: cannot make the 24-megapixel photo in %s\n",
                          BenchDir().c_str());
             return false;
         }
         if (LoadVips() == nullptr)
             std::fprintf(stderr, "Filters_bench: libvips (libvips.so.42) was not found\n");
         for (const Operation& op : Operations()) {
             const std::string name = std::string("BM_") + op.name + "_6000x4000";
             benchmark::RegisterBenchmark(name.c_str(), BM_Operation, op)
                 ->Unit(benchmark::kMillisecond)
                 ->UseManualTime()
                 ->Iterations(7);
         }
         return true;
     }});
