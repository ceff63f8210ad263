// The editor's whole-photo operations on a 24-megapixel photo, beside libvips (`vips`, single-threaded
// through VIPS_CONCURRENCY=1: the reference to beat) and ImageMagick (`/usr/bin/convert`, single-
// threaded through MAGICK_THREAD_LIMIT=1) doing the nearest equivalent on the same pixels.
//
// The photo is made once (ImageMagick plasma, enlarged and grained like a camera picture) in
// $ORVELLE_BENCH_DIR (default /tmp/orvelle-bench) as PPM, libvips' .v and ImageMagick's .mpc, so that
// each peer loads it as fast as it can. A peer's time is its command's wall time minus the time of the
// same command doing nothing but load and store (best of three each), so it counts the operation only.
// Our operations run in the process on the decoded photo, as the editor calls them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/PxImage.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

std::string BenchDir() {
    const char* dir = std::getenv("ORVELLE_BENCH_DIR");
    return dir != nullptr ? dir : "/tmp/orvelle-bench";
}

std::string PhotoPath(const std::string& extension) { return BenchDir() + "/photo_6000x4000." + extension; }

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The light dialog's OK on the photo: brightness 10, contrast 10, then gamma 1.2.
void LightDialog(PxImage& img) {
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

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool MakeInputs() {
    Run("mkdir -p " + BenchDir());
    if (!Exists(PhotoPath("ppm")) &&
        !Run("/usr/bin/convert -seed 7 -size 1500x1000 plasma:fractal -resize 6000x4000! -attenuate 0.4 "
             "+noise Gaussian -depth 8 " +
             PhotoPath("ppm")))
        return false;
    if (!Exists(PhotoPath("v"))) Run("vips copy " + PhotoPath("ppm") + " " + PhotoPath("v"));
    if (!Exists(PhotoPath("mpc"))) Run("/usr/bin/convert " + PhotoPath("ppm") + " " + PhotoPath("mpc"));
    WriteFile(BenchDir() + "/light.pgm", LightDialogTable());
    WriteFile(BenchDir() + "/sharpen.mat", VipsMatrix(UnsharpKernel(0.1f, 0.6f)));
    WriteFile(BenchDir() + "/blur.mat", VipsMatrix(UnsharpKernel(-0.1f, -0.6f)));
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

// ---- our operations ----

struct Operation {
    const char* name;
    std::function<void(PxImage&, PxImage&)> run;  // (photo copy, scratch destination)
    bool changesPhoto;                            // a fresh copy per iteration, made outside the timing
    std::string vips;                             // arguments after `vips`, {in} and {out} replaced
    std::string magick;                           // options between input and null:
};

std::vector<Operation> Operations() {
    const std::string dir = BenchDir();
    return {
        {"Grey", [](PxImage& p, PxImage&) { p.ConvertToGray(); }, true, "colourspace {in} {out} b-w",
         "-grayscale Rec601Luma"},
        {"RotateRight", [](PxImage& p, PxImage& d) { p.RotateRight(&d); }, false, "rot {in} {out} d90",
         "-rotate 90"},
        {"Mirror", [](PxImage& p, PxImage&) { p.MirrorLeftRight(false, true); }, false,
         "flip {in} {out} horizontal", "-flop"},
        {"LightDialog", [](PxImage& p, PxImage&) { LightDialog(p); }, false,
         "maplut {in} {out} " + dir + "/light.pgm", "-brightness-contrast 10x10 -gamma 1.2"},
        {"Sharpen", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(0.1f, 0.6f, 1); }, true,
         "conv {in} {out} " + dir + "/sharpen.mat --precision integer",
         "-morphology Convolve " + MagickKernel(UnsharpKernel(0.1f, 0.6f))},
        {"Blur", [](PxImage& p, PxImage&) { p.ApplyUnsharpMask(-0.1f, -0.6f, 1); }, true,
         "conv {in} {out} " + dir + "/blur.mat --precision integer",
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
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// ---- peers ----

// Wall and processor seconds of one run of a command (the processor time of the processes it waited for).
struct Times {
    double wall = -1, cpu = -1;
};

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best of three.
Times TimesOf(const std::string& command) {
    Times best{1e30, 1e30};
    for (int i = 0; i < 3; ++i) {
        const double cpu = ChildCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!Run(command)) return Times{};
        best.wall = std::min(best.wall,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best.cpu = std::min(best.cpu, ChildCpuSeconds() - cpu);
    }
    return best;
}

// The operation's own times: the command's minus those of the same command only loading and storing.
Times NetTimes(const std::string& baseline, const std::string& command) {
    const Times base = TimesOf(baseline), all = TimesOf(command);
    if (base.wall < 0 || all.wall < 0) return Times{};
    return Times{std::max(all.wall - base.wall, 1e-4), std::max(all.cpu - base.cpu, 1e-4)};
}

std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

Times VipsTimes(const std::string& arguments) {
    const std::string prefix = "VIPS_CONCURRENCY=1 vips ";
    const std::string out = BenchDir() + "/out.v";
    return NetTimes(prefix + "copy " + PhotoPath("v") + " " + out,
                    prefix + Replace(Replace(arguments, "{in}", PhotoPath("v")), "{out}", out));
}

Times MagickTimes(const std::string& options) {
    const std::string prefix = "MAGICK_THREAD_LIMIT=1 /usr/bin/convert " + PhotoPath("mpc") + " ";
    return NetTimes(prefix + "null:", prefix + options + " null:");
}

// Keeps our wall and processor times per operation for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, Times> Ours;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            Ours[run.run_name.function_name] =
                Times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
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
    if (!MakeInputs() || Photo().GetWidth() != kWidth) {
        std::fprintf(stderr, "Filters_bench: cannot make the 24-megapixel photo in %s\n", BenchDir().c_str());
        return 1;
    }
    const std::vector<Operation> operations = Operations();
    for (const Operation& op : operations)
        benchmark::RegisterBenchmark((std::string("BM_") + op.name + "_6000x4000").c_str(), BM_Ours, op)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->MinTime(1.0);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\n24-megapixel photo. Peers: operation only (the same command loading and storing subtracted),\n"
        "best of 3. Ratio = peer time / our time: above 1 we are faster. Wall time depends on how busy\n"
        "the machine is; processor time (ours: all our threads together) does much less.\n\n");
    std::printf("%-12s | %-8s %-16s %-16s | %-8s %-16s %-16s\n", "", "wall", "libvips 1 thread",
                "ImageMagick 1 th", "cpu", "libvips 1 thread", "ImageMagick 1 th");
    for (const Operation& op : operations) {
        const auto found = reporter.Ours.find(std::string("BM_") + op.name + "_6000x4000");
        if (found == reporter.Ours.end()) continue;
        const Times ours = found->second, vips = VipsTimes(op.vips), magick = MagickTimes(op.magick);
        std::printf("%-12s | %5.0f ms %-16s %-16s | %5.0f ms %-16s %-16s\n", op.name, ours.wall * 1000,
                    Cell(vips.wall, ours.wall).c_str(), Cell(magick.wall, ours.wall).c_str(), ours.cpu * 1000,
                    Cell(vips.cpu, ours.cpu).c_str(), Cell(magick.cpu, ours.cpu).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
