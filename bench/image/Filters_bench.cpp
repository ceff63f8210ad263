// The editor's whole-photo operations on a 24-megapixel photo, beside libvips (single-threaded with
// VIPS_CONCURRENCY=1: the reference to beat) and ImageMagick (`/usr/bin/convert`, single-threaded with
// MAGICK_THREAD_LIMIT=1) doing the nearest equivalent on the same pixels.
//
// The photo is made once (ImageMagick plasma, enlarged and grained like a camera picture) in
// $ORVELLE_BENCH_DIR (default /tmp/orvelle-bench) as PPM, libvips' .v and ImageMagick's .mpc. Ours run on
// the decoded photo as the editor calls them. libvips is opened at run time (the `vips` tool's own
// library, no headers needed) and runs in this process on the photo held in memory, each operation
// written out to memory. ImageMagick runs as a command; its time is the command's minus that of the
// same command only loading the photo (best of three each).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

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
// HORIZONTAL = 0, VipsInterpretation B_W = 1, VipsPrecision INTEGER = 0).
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
    void* (*writeToMemory)(Image*, size_t*);
    void (*unref)(void*);
    void (*free)(void*);
    Image* photo = nullptr;
    Image* lightTable = nullptr;
    Image* sharpenMask = nullptr;
    Image* blurMask = nullptr;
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
            Bind(library, "vips_image_write_to_memory", v->writeToMemory) &&
            Bind(RTLD_DEFAULT, "g_object_unref", v->unref) && Bind(RTLD_DEFAULT, "g_free", v->free);
        setenv("VIPS_CONCURRENCY", "1", 1);
        if (!bound || v->init("Filters_bench") != 0) return nullptr;
        v->concurrencySet(1);
        v->cacheSetMax(0);  // every iteration computes, none is answered from the operation cache
        const auto load = [&](const fs::path& path) { return v->newFromFile(path.c_str(), nullptr); };
        Vips::Image* file = load(PhotoPath("v"));
        v->photo = file != nullptr ? v->copyMemory(file) : nullptr;
        v->lightTable = load(BenchDir() / "light.pgm");
        v->sharpenMask = load(BenchDir() / "sharpen.mat");
        v->blurMask = load(BenchDir() / "blur.mat");
        if (!v->photo || !v->lightTable || !v->sharpenMask || !v->blurMask) return nullptr;
        return v;
    }();
    return vips.get();
}

using VipsCall = std::function<int(const Vips&, Vips::Image**)>;

// ---- our operations ----

struct Operation {
    const char* name;
    std::function<void(PxImage&, PxImage&)> run;  // (photo copy, scratch destination)
    bool changesPhoto;                            // a fresh copy per iteration, made outside the timing
    VipsCall vips;                                // the nearest libvips operation
    std::string magick;                           // options between input and null:
};

std::vector<Operation> Operations() {
    constexpr int kD90 = 1, kHorizontal = 0, kGrey = 1, kInteger = 0;
    return {
        {"Grey", [](PxImage& p, PxImage&) { p.ConvertToGray(); }, true,
         [](const Vips& v, Vips::Image** out) { return v.colourspace(v.photo, out, kGrey, nullptr); },
         "-grayscale Rec601Luma"},
        {"RotateRight", [](PxImage& p, PxImage& d) { p.RotateRight(&d); }, false,
         [](const Vips& v, Vips::Image** out) { return v.rot(v.photo, out, kD90, nullptr); }, "-rotate 90"},
        {"Mirror", [](PxImage& p, PxImage&) { p.MirrorLeftRight(false, true); }, false,
         [](const Vips& v, Vips::Image** out) { return v.flip(v.photo, out, kHorizontal, nullptr); },
         "-flop"},
        {"LightDialog", [](PxImage& p, PxImage&) { LightDialog(p); }, false,
         [](const Vips& v, Vips::Image** out) { return v.maplut(v.photo, out, v.lightTable, nullptr); },
         "-brightness-contrast 10x10 -gamma 1.2"},
        {"LightTwoPasses", [](PxImage& p, PxImage&) { LightTwoPasses(p); }, false,
         [](const Vips& v, Vips::Image** out) { return v.maplut(v.photo, out, v.lightTable, nullptr); },
         "-brightness-contrast 10x10 -gamma 1.2"},
        {"Sharpen", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(0.1f, 0.6f, 1); }, true,
         [](const Vips& v, Vips::Image** out) {
             return v.conv(v.photo, out, v.sharpenMask, "precision", kInteger, nullptr);
         },
         "-morphology Convolve " + MagickKernel(UnsharpKernel(0.1f, 0.6f))},
        {"Blur", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(-0.1f, -0.6f, 1); }, true,
         [](const Vips& v, Vips::Image** out) {
             return v.conv(v.photo, out, v.blurMask, "precision", kInteger, nullptr);
         },
         "-morphology Convolve " + MagickKernel(UnsharpKernel(-0.1f, -0.6f))},
    };
}

void BM_Ours(benchmark::State& state, const Operation& op) {
    PxImage photo(Photo()), scratch;
    for (auto _ : state) {
        if (op.changesPhoto) {
            state.PauseTiming();
            photo.CopyFrom(Photo());
            state.ResumeTiming();
        }
        op.run(photo, scratch);
        benchmark::ClobberMemory();
    }
    bench::SetPhotoPixelsProcessed(state);
}

// ---- peers ----

// The libvips operation, computed and written out to memory (its result image, as ours is).
void BM_Vips(benchmark::State& state, const Operation& op) {
    const Vips& v = *LoadVips();
    for (auto _ : state) {
        Vips::Image* out = nullptr;
        if (op.vips(v, &out) != 0) {
            state.SkipWithError("libvips failed");
            break;
        }
        size_t size = 0;
        v.free(v.writeToMemory(out, &size));
        v.unref(out);
    }
    bench::SetPhotoPixelsProcessed(state);
}

// ImageMagick's own time for the options: its command's minus that of the same command only loading
// and storing the photo, best of three each.
bench::Times MagickTimes(const std::string& options) {
    const std::string prefix =
        "MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + bench::Quoted(PhotoPath("mpc")) + " ";
    return bench::PeerTimes(bench::Shell(prefix + options + " null:"), 3, bench::Pick::Best,
                            bench::Shell(prefix + "null:"));
}

// Keeps our wall and processor times per operation for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, bench::Times> Ours;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Ours[run.run_name.function_name] =
                bench::Times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string Cell(double peer, double ours) {
    if (peer < 0) return "n/a";
    char text[64];
    std::snprintf(text, sizeof text, "%5.0f ms %6.2fx", peer * 1000, peer / ours);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!MakeInputs() || Photo().GetWidth() != bench::kPhotoWidth) {
        std::fprintf(stderr, "Filters_bench: cannot make the 24-megapixel photo in %s\n", BenchDir().c_str());
        return 1;
    }
    const std::vector<Operation> operations = Operations();
    const bool withVips = LoadVips() != nullptr;
    for (const Operation& op : operations) {
        for (bool peer : {false, true}) {
            if (peer && !withVips) continue;
            const std::string name = std::string(peer ? "BM_Vips_" : "BM_") + op.name + "_6000x4000";
            benchmark::RegisterBenchmark(name.c_str(), peer ? BM_Vips : BM_Ours, op)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->MinTime(1.0);
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\n24-megapixel photo. Ratio = peer time / our time: above 1 we are faster. libvips runs in this\n"
        "process on one thread; ImageMagick's time is its command's minus loading the photo, best of 3.\n"
        "Wall time depends on how busy the machine is; processor time (ours: all our threads together)\n"
        "much less.%s\n\n",
        withVips ? "" : " libvips (libvips.so.42) was not found.");
    std::printf("%-12s | %-8s %-16s %-16s | %-8s %-16s %-16s\n", "", "wall", "libvips 1 thread",
                "ImageMagick 1 th", "cpu", "libvips 1 thread", "ImageMagick 1 th");
    const auto timesOf = [&](const std::string& name) {
        const auto found = reporter.Ours.find(name);
        return found == reporter.Ours.end() ? bench::Times{} : found->second;
    };
    for (const Operation& op : operations) {
        const bench::Times ours = timesOf(std::string("BM_") + op.name + "_6000x4000");
        if (ours.Failed()) continue;
        const bench::Times vips = timesOf(std::string("BM_Vips_") + op.name + "_6000x4000");
        const bench::Times magick = MagickTimes(op.magick);
        std::printf("%-12s | %5.0f ms %-16s %-16s | %5.0f ms %-16s %-16s\n", op.name, ours.wall * 1000,
                    Cell(vips.wall, ours.wall).c_str(), Cell(magick.wall, ours.wall).c_str(), ours.cpu * 1000,
                    Cell(vips.cpu, ours.cpu).c_str(), Cell(magick.cpu, ours.cpu).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
