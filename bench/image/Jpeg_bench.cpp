// JPEG decoding and encoding of a 24-megapixel photo (6000 x 4000), each timed beside libjpeg-turbo
// doing the same in this process with the same settings (bench/support/LibjpegPeer.h): the file read
// and decoded to blue-green-red rows into a picture of its own; the same pixels encoded at quality 80
// into /dev/null. Both sides run on one thread, in-process, alternately in every round; the ratio (ours /
// libjpeg-turbo, below 1: we are faster) compares the medians of processor time (user + system, page
// faults included), which other work on a shared machine tilts less than wall-clock time; ratio_wall
// compares wall-clock medians. The decoding has a second peer, ratio_reused_picture: libjpeg-turbo
// decoding into a picture allocated once and reused, whose pages are already in memory, so that it
// pays for the decoding alone (ours, like any program that keeps the picture it loads, pays for fresh
// pages too). A fresh picture is allocated the same way on both sides (our allocation, with the huge
// pages it asks for), and the file is read through memory each side keeps from decode to decode
// (ours its 64 KB source buffer, libjpeg-turbo the whole file in a buffer kept by the thread): the
// ratio compares the decoders, not two ways of getting memory. Run with `make bench`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/LibjpegPeer.h"
#include "image/PxImage.h"

namespace {

namespace fs = std::filesystem;

// The input photo, made once and kept (see bench::WorkFolder): ImageMagick's rose with grain, as a
// PPM, and its JPEG at quality 90 written by cjpeg.
struct Photo {
    fs::path folder, ppm, jpeg;
    Photo() {
        folder = bench::WorkFolder(nullptr, "orvelle-jpegbench");
        ppm = folder / "photo_6000x4000.ppm";
        jpeg = folder / "photo_6000x4000.jpg";
        const bool made =
            bench::MakeOnce(ppm, bench::PhotoCommand("rose:", "0.4", "", ppm)) &&
            bench::MakeOnce(jpeg, "cjpeg -quality 90 " + bench::Quoted(ppm) + " > " + bench::Quoted(jpeg));
        if (!made) std::fprintf(stderr, "could not make the input photo\n");
    }
};

const Photo& InputPhoto() {
    static const Photo photo;
    return photo;
}

// Times ours and the peer's alternately in every round; the benchmark's time is ours.
// A second peer, when given, is printed as ratio_<name> (processor time).
template <class Ours, class Peer>
void RunBeside(benchmark::State& state, Ours ours, Peer peer, const std::string& secondName = "",
               const std::function<bool()>& second = {}) {
    std::vector<double> mine, theirs, mineWall, theirsWall, seconds;
    for (auto _ : state) {
        const bench::Times our = bench::TimeCall(ours);
        const bench::Times their = bench::TimeCall(peer);
        const bench::Times other = second ? bench::TimeCall(second) : bench::Times{0, 0};
        if (our.Failed() || their.Failed() || other.Failed()) {
            state.SkipWithError(our.Failed() ? "our codec failed" : "libjpeg-turbo failed");
            break;
        }
        mine.push_back(our.cpu);
        theirs.push_back(their.cpu);
        seconds.push_back(other.cpu);
        mineWall.push_back(our.wall);
        theirsWall.push_back(their.wall);
        state.SetIterationTime(our.wall);
    }
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    state.counters["ours_cpu_ms"] = ms(mine);
    bench::SetPeerCounters(state, "libjpeg_cpu_ms", "ratio", ms(mine), ms(theirs));
    bench::SetPeerCounters(state, "libjpeg_ms", "ratio_wall", ms(mineWall), ms(theirsWall));
    if (second)
        bench::SetPeerCounters(state, secondName + "_cpu_ms", "ratio_" + secondName, ms(mine), ms(seconds));
    state.SetLabel(
        "in-process vs libjpeg-turbo in-process, 1 thread each, CPU time, median of interleaved rounds");
    bench::SetPhotoPixelsProcessed(state);
}

void BM_DecodeJPG_6000x4000_vs_libjpeg(benchmark::State& state) {
    const Photo& photo = InputPhoto();
    bench::DecodedPicture reused;
    RunBeside(
        state,
        [&] {
            PxImage image;
            const bool ok = image.Load(photo.jpeg.string(), PXIMAGE_FORMAT_JPG);
            benchmark::DoNotOptimize(image.GetBits());
            return ok;
        },
        [&] { return bench::LibjpegDecodeFile(photo.jpeg, 1); }, "reused_picture",
        [&] { return bench::LibjpegDecodeFile(photo.jpeg, 1, &reused); });
}
BENCHMARK(BM_DecodeJPG_6000x4000_vs_libjpeg)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EncodeJPG_6000x4000_q80_vs_libjpeg(benchmark::State& state) {
    const Photo& photo = InputPhoto();
    PxImage image;
    image.Load(photo.jpeg.string(), PXIMAGE_FORMAT_JPG);  // the photo's pixels, outside the timing
    image.SetQuality(80);
    RunBeside(
        state,
        [&] {
            FILE* sink = std::fopen("/dev/null", "wb");
            const bool ok = image.EncodeFile(sink, PXIMAGE_FORMAT_JPG);
            return std::fclose(sink) == 0 && ok;
        },
        [&] {
            return bench::LibjpegEncode(image.GetBits(), image.GetWidth(), image.GetHeight(),
                                        int(image.GetRowBytes()), 80, "/dev/null");
        });
}
BENCHMARK(BM_EncodeJPG_6000x4000_q80_vs_libjpeg)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
