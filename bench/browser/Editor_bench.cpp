// The photo editor as the user runs it on a 24-megapixel photo (6000 x 4000), each beside its peer
// on the same pixels in the same rounds, alternately:
// - opening the photo into the edit field, fitted and painted, beside libjpeg-turbo decoding the same
//   file in this process (bench/support/LibjpegPeer.h);
// - rotate, mirror, grey and sharpen with the undo copy and the repaint of the field included,
//   beside libvips doing the same operation with as many threads as ours (`vips` with
//   VIPS_CONCURRENCY set to the usable processors; a whole process, its time the command's minus that
//   of `vips copy` of the same photo, so that starting, loading and storing are not counted);
// - saving at quality 80 as the program saves (the file written beside the target, synced to disk
//   and renamed over it) beside libjpeg-turbo in this process writing the same pixels the same way.
// - MirrorLeftRight of a 1-bit picture beside a 24-bit one, in nanoseconds per byte of wall-clock
//   time (the work is spread over the usable processors) and of processor time, with their ratios.
// Times are processor times (user + system, all threads) of ours and of the peer, medians of the
// rounds; the counters peer_ms and ratio (ours / peer's) are printed with each result. Run with
// `make bench`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/LibjpegPeer.h"
#include "browser/EditField.h"
#include "browser/PhotoEdits.h"
#include "browser/SaveWindow.h"
#include "image/PxImage.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
#include "platform/Processors.h"

namespace {

namespace fs = std::filesystem;

// The edit field's client area in the main window at the size its form gives it.
constexpr int kClientWidth = 663, kClientHeight = 464;

struct Inputs {
    fs::path folder, ppm, jpeg, vipsPhoto, sharpenMatrix;
    Inputs() {
        folder = bench::WorkFolder(nullptr, "orvelle-editorbench");
        ppm = folder / "photo_6000x4000.ppm";
        jpeg = folder / "photo_6000x4000.jpg";
        vipsPhoto = folder / "photo_6000x4000.v";
        sharpenMatrix = folder / "sharpen.mat";
        const bool made =
            bench::MakeOnce(ppm, bench::PhotoCommand("rose:", "0.4", "", ppm)) &&
            bench::MakeOnce(jpeg, "cjpeg -quality 90 " + bench::Quoted(ppm) + " > " + bench::Quoted(jpeg));
        bench::MakeOnce(vipsPhoto, "vips copy " + bench::Quoted(ppm) + " " + bench::Quoted(vipsPhoto));
        std::ofstream(sharpenMatrix) << SharpenMatrix();
        if (!made) std::fprintf(stderr, "could not make the input photo\n");
    }

    // The 3 x 3 kernel the editor's sharpen amounts to (radius 0.1, amount 0.6), as a vips matrix
    // with integer weights: (1 + amount) x the pixel - amount x the blur.
    static std::string SharpenMatrix() {
        const std::vector<float> w = PxImage::BuildGaussianKernel(0.1f);
        std::string text = "3 3 1024 0\n";
        for (int i = 0; i < 9; ++i) {
            double k = -0.6 * double(w[size_t(i / 3)]) * double(w[size_t(i % 3)]);
            if (i == 4) k += 1.6;
            text += std::to_string(std::lround(k * 1024)) + (i % 3 == 2 ? "\n" : " ");
        }
        return text;
    }
};

const Inputs& Input() {
    static const Inputs inputs;
    return inputs;
}

// The field painted as the window paints it: the photo stretched into the fitted field.
void PaintField(const PxImage& photo) {
    const TFieldPlace place = FitField(photo.GetWidth(), photo.GetHeight(), kClientWidth, kClientHeight);
    plat::TBitmap surface(place.Width, place.Height);
    plat::TDeviceContext dc(surface);
    photo.StretchToRect(&dc, plat::TRect{0, 0, place.Width - 1, place.Height - 1});
}

// Ours and the peer alternately in every iteration; the benchmark's time is ours.
void RunBeside(benchmark::State& state, const std::function<void()>& ours,
               const std::function<bench::Times()>& peer) {
    std::vector<double> mine, theirs;
    for (auto _ : state) {
        const double start = bench::OwnCpuSeconds();
        ours();
        mine.push_back(bench::OwnCpuSeconds() - start);
        const bench::Times peerTimes = peer();
        if (peerTimes.Failed()) {
            state.SkipWithError("the peer failed");
            break;
        }
        theirs.push_back(peerTimes.cpu);
        state.SetIterationTime(mine.back());
    }
    bench::SetPeerCounters(state, "peer_ms", "ratio", bench::Summarize(mine, bench::Pick::Median) * 1000,
                           bench::Summarize(theirs, bench::Pick::Median) * 1000);
    state.SetLabel(
        "CPU time, medians of interleaved rounds; libjpeg in-process, vips less its load, equal threads");
    bench::SetPhotoPixelsProcessed(state);
}

void BM_OpenFittedPainted_vs_libjpeg(benchmark::State& state) {
    const Inputs& in = Input();
    CPhotoEdits edits;
    RunBeside(
        state,
        [&] {
            if (!edits.LoadPhoto(in.jpeg.string()))
                state.SkipWithError("the photo did not load");
            else
                PaintField(*edits.Photo());
        },
        [&] { return bench::TimeCall([&] { return bench::LibjpegDecodeFile(in.jpeg, 1); }); });
}
BENCHMARK(BM_OpenFittedPainted_vs_libjpeg)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// One edit as the user runs it: the undo copy, the operation and the repaint; the undo step that
// puts the photo back for the next iteration is not timed.
void EditBeside(benchmark::State& state, bool (*edit)(PxImage&), const std::string& vipsArguments) {
    const Inputs& in = Input();
    CPhotoEdits edits;
    if (!edits.LoadPhoto(in.jpeg.string())) {
        state.SkipWithError("the photo did not load");
        return;
    }
    const fs::path out = in.folder / "vips_out.v";
    const std::string threads = "VIPS_CONCURRENCY=" + std::to_string(plat::UsableProcessorCount()) + " vips ";
    const bench::Command vipsOp = bench::Shell(threads + vipsArguments);
    const bench::Command vipsCopy =
        bench::Shell(threads + "copy " + bench::Quoted(in.vipsPhoto) + " " + bench::Quoted(out));
    RunBeside(
        state,
        [&] {
            if (edits.Apply(edit) != CPhotoEdits::TEditResult::Done) state.SkipWithError("the edit failed");
            PaintField(*edits.Photo());
            edits.Undo();
        },
        [&] { return bench::PeerTimes(vipsOp, 1, bench::Pick::Best, vipsCopy); });
}

std::string VipsOn(const Inputs& in, const std::string& operation, const std::string& after) {
    return operation + " " + bench::Quoted(in.vipsPhoto) + " " + bench::Quoted(in.folder / "vips_out.v") +
           " " + after;
}

void BM_RotateRight_vs_vips_rot(benchmark::State& state) {
    EditBeside(state, RotateRightEdit, VipsOn(Input(), "rot", "d90"));
}
void BM_MirrorVertical_vs_vips_flip(benchmark::State& state) {
    EditBeside(state, MirrorVerticalEdit, VipsOn(Input(), "flip", "horizontal"));
}
void BM_Grey_vs_vips_colourspace(benchmark::State& state) {
    EditBeside(state, GreyEdit, VipsOn(Input(), "colourspace", "b-w"));
}
void BM_Sharpen_vs_vips_conv(benchmark::State& state) {
    EditBeside(state, SharpenEdit,
               VipsOn(Input(), "conv", bench::Quoted(Input().sharpenMatrix) + " --precision integer"));
}
BENCHMARK(BM_RotateRight_vs_vips_rot)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorVertical_vs_vips_flip)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grey_vs_vips_colourspace)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen_vs_vips_conv)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// libjpeg-turbo writing the same pixels the way the program's save writes its file: into a new file
// beside the target, synced to disk, then renamed over the target.
bool LibjpegSave(const PxImage& photo, const fs::path& target) {
    const fs::path beside = target.string() + ".new";
    if (!bench::LibjpegEncode(photo.GetBits(), photo.GetWidth(), photo.GetHeight(), int(photo.GetRowBytes()),
                              80, beside))
        return false;
    const int file = ::open(beside.c_str(), O_RDONLY);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0) ::close(file);
    std::error_code error;
    fs::rename(beside, target, error);
    return synced && !error;
}

// Saving at quality 80 as the program saves (SaveJpeg: the file written beside the target, synced and
// renamed) beside libjpeg-turbo writing the same file the same way.
void BM_SaveQ80_vs_libjpeg(benchmark::State& state) {
    const Inputs& in = Input();
    PxImage photo;
    photo.Load(in.jpeg.string(), PXIMAGE_FORMAT_JPG);
    const std::string target = (in.folder / "saved.jpg").string();
    const fs::path peerTarget = in.folder / "saved_by_libjpeg.jpg";
    RunBeside(
        state,
        [&] {
            if (!SaveJpeg(photo, target, 80)) state.SkipWithError(photo.GetLastErrorText());
        },
        [&] { return bench::TimeCall([&] { return LibjpegSave(photo, peerTarget); }); });
    state.SetLabel(
        "CPU time, medians of interleaved rounds; the program's save vs libjpeg writing, syncing, "
        "renaming the same file");
}
BENCHMARK(BM_SaveQ80_vs_libjpeg)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// MirrorLeftRight per byte: a 1-bit picture of 48 MB beside a 24-bit one of 72 MB, in turns in every
// iteration. The 1-bit width is the benchmark's argument: 24000 fills whole bytes, 24003 leaves five
// unused bits in each row's last byte, so every row is also shifted by them.
PxImage MirrorInput(int width, int height, int bpp) {
    PxImage picture(uint32_t(width), uint32_t(height), uint32_t(bpp), PXIMAGE_FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = picture.GetRowPointer(y);
        for (int32_t i = 0; i < picture.GetRowBytes(); ++i) row[i] = uint8_t(i * 7 + y);
    }
    return picture;
}

// Wall-clock and processor nanoseconds per byte of one mirror of the picture.
struct MirrorCost {
    std::vector<double> wall, cpu;
    void Measure(PxImage& picture) {
        const double bytes = double(picture.GetRowBytes()) * picture.GetHeight();
        const double cpuStart = bench::OwnCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(picture.MirrorLeftRight(false, true));
        wall.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
            bytes);
        cpu.push_back((bench::OwnCpuSeconds() - cpuStart) * 1e9 / bytes);
    }
    double Wall() const { return bench::Summarize(wall, bench::Pick::Median); }
    double Cpu() const { return bench::Summarize(cpu, bench::Pick::Median); }
};

void BM_MirrorLeftRight_1bit_vs_24bit(benchmark::State& state) {
    PxImage packed = MirrorInput(int(state.range(0)), 16000, 1);
    PxImage trueColour = MirrorInput(6000, 4000, 24);
    MirrorCost ours, peer;
    for (auto _ : state) {
        ours.Measure(packed);
        peer.Measure(trueColour);
        state.SetIterationTime(ours.wall.back() * double(packed.GetRowBytes()) * packed.GetHeight() / 1e9);
    }
    state.counters["ns_per_byte_1bit"] = ours.Wall();
    state.counters["ns_per_byte_24bit"] = peer.Wall();
    state.counters["ratio"] = ours.Wall() / peer.Wall();
    state.counters["cpu_ns_per_byte_1bit"] = ours.Cpu();
    state.counters["cpu_ns_per_byte_24bit"] = peer.Cpu();
    state.counters["ratio_cpu"] = ours.Cpu() / peer.Cpu();
    state.SetBytesProcessed(int64_t(state.iterations()) * packed.GetRowBytes() * packed.GetHeight());
}
BENCHMARK(BM_MirrorLeftRight_1bit_vs_24bit)
    ->Arg(24000)
    ->Arg(24003)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
