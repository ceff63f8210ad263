// Resampling a 24-megapixel photo (6000 x 4000): fitting it into a 1920 x 1080 view (1620 x 1080, area
// averaging) and the fast (nearest) and smooth (two-pass) 160 x 107 thumbnails, each beside libvips and
// ImageMagick doing the nearest equivalent on the same picture.
//
// Every side has one thread per usable processor (run under `taskset`, all follow the affinity mask):
// ours through the pixel walkers, the peers with VIPS_CONCURRENCY and MAGICK_THREAD_LIMIT set to that
// count. The peers run as their command-line tools on uncompressed copies of the photo (.v, .mpc) so
// that no decoding is timed; a peer's time in a round is its run on the photo less its run on a 60 x 40
// copy, which is what starting the tool and opening its files cost, so whole processes less their
// start-up stand against our operation in-process. Ours and the peers alternate in every round; the
// counters are medians of the rounds: <peer>_ms the net wall-clock time, ours_per_<peer> our wall-clock
// time divided by it (below 1: we are faster), and the same for processor time (user + system, all
// threads): <peer>_cpu_ms and ours_cpu_per_<peer>. A peer that needs less than a millisecond beyond its
// start-up (libvips reads only the pixels a nearest-neighbour thumbnail needs) gets no counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "image/PxImage.h"
#include "image/PxImage_Walk.h"
#include "image/PxThumbnail.h"
#include "platform/Processors.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kFitWidth = 1620, kFitHeight = 1080;
constexpr int32_t kThumbWidth = 160, kThumbHeight = 107;
// A peer's net time below this is lost in the noise of starting the tool: no ratio is printed for it.
constexpr double kNoiseMilliseconds = 1.0;

// The work folder, with the photo as JPEG (for us), .v (libvips) and .mpc (ImageMagick), and a small copy
// of each for the tools' start-up cost. Made once, kept for later runs.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        const fs::path dir = bench::WorkFolder(nullptr, "orvelle_resample_bench");
        const auto in = [&](const std::string& name) { return bench::Quoted(dir / name); };
        const auto make = [&](const std::string& out, const std::string& command) {
            bench::MakeOnce(dir / out, command + " " + in(out));
        };
        // A smooth picture with detail at every scale: ImageMagick's rose enlarged, plus noise.
        bench::MakeOnce(dir / "photo.jpg",
                        bench::PhotoCommand("rose:", "0.3", "-quality 92", dir / "photo.jpg"));
        make("small.jpg", "/usr/bin/convert " + in("photo.jpg") + " -resize 60x40!");
        for (const std::string name : {"photo", "small"}) {
            make(name + ".v", "vips copy " + in(name + ".jpg"));
            make(name + ".mpc", "/usr/bin/convert " + in(name + ".jpg"));
        }
        return dir;
    }();
    return folder;
}

// A peer command with {in} standing for its input file: its net wall-clock and processor milliseconds
// on the photo (one run, less one on the small copy); failed when the tool failed.
bench::Times PeerMilliseconds(const std::string& env, std::string command, const std::string& extension) {
    const std::string d = WorkFolder().string();
    auto with = [&](const std::string& name) {
        std::string c = command;
        c.replace(c.find("{in}"), 4, "'" + d + "/" + name + extension + "'");
        return bench::Shell("cd '" + d + "' && " + env + " " + c);
    };
    const bench::Times net = bench::PeerTimes(with("photo"), 1, bench::Pick::Best, with("small"));
    return net.Failed() ? net : bench::Times{net.wall * 1000.0, net.cpu * 1000.0};
}

// Decoded once; the operations below leave it as it is (their results go to a destination).
PxImage& Photo() {
    static PxImage photo;
    if (!photo.IsValid()) photo.Load((WorkFolder() / "photo.jpg").string(), PXIMAGE_FORMAT_JPG);
    return photo;
}

struct Peer {
    const char* name;
    std::string env;
    std::string command;
    const char* extension;
};

// The threads every side may use: one per usable processor, as our pixel walkers take them.
unsigned Threads() { return std::min(plat::UsableProcessorCount(), pxwalk::kMaxWorkers); }
const std::string kVips = "VIPS_CONCURRENCY=" + std::to_string(Threads());
const std::string kMagick =
    "MAGICK_THREAD_LIMIT=" + std::to_string(Threads()) + " OMP_NUM_THREADS=" + std::to_string(Threads());

// Times `operation` on a fresh result each iteration and sets the peer counters.
template <class Operation>
void RunBeside(benchmark::State& st, const std::initializer_list<Peer>& peers, Operation operation) {
    PxImage& photo = Photo();
    if (photo.GetWidth() != bench::kPhotoWidth) {
        st.SkipWithError("the photo could not be made (ImageMagick and libvips tools needed)");
        return;
    }
    std::vector<double> ours, oursCpu;
    std::vector<std::vector<double>> peerWall(peers.size()), peerCpu(peers.size());
    for (auto _ : st) {
        PxImage result;
        const bench::Times mine = bench::TimeCall([&] { return operation(photo, result); });
        ours.push_back(mine.wall * 1000.0);
        oursCpu.push_back(mine.cpu * 1000.0);
        st.SetIterationTime(mine.wall);
        size_t i = 0;
        for (const Peer& peer : peers) {
            const bench::Times ms = PeerMilliseconds(peer.env, peer.command, peer.extension);
            if (!ms.Failed()) {
                peerWall[i].push_back(ms.wall);
                peerCpu[i].push_back(ms.cpu);
            }
            ++i;
        }
    }
    const auto median = [](const std::vector<double>& ms) {
        return bench::Summarize(ms, bench::Pick::Median);
    };
    size_t i = 0;
    for (const Peer& peer : peers) {
        const double wall = median(peerWall[i]), cpu = median(peerCpu[i++]);
        if (wall < kNoiseMilliseconds) continue;
        bench::SetPeerCounters(st, std::string(peer.name) + "_ms", std::string("ours_per_") + peer.name,
                               median(ours), wall);
        bench::SetPeerCounters(st, std::string(peer.name) + "_cpu_ms",
                               std::string("ours_cpu_per_") + peer.name, median(oursCpu), cpu);
    }
    st.counters["ours_cpu_ms"] = median(oursCpu);
    st.counters["ours_ms"] = median(ours);
    st.counters["threads"] = Threads();
    st.SetLabel("equal threads; peers whole processes less their start-up; medians of interleaved rounds");
    bench::SetPhotoPixelsProcessed(st);
}

void BM_ResampleToFit_6000x4000(benchmark::State& st) {
    RunBeside(st,
              {{"vips_resize", kVips, "vips resize {in} out.v 0.27", ".v"},
               {"vips_shrink", kVips, "vips shrink {in} out.v 3.7037037 3.7037037", ".v"},
               {"magick_resize", kMagick, "/usr/bin/convert {in} -resize 1620x1080! null:", ".mpc"},
               {"magick_scale", kMagick, "/usr/bin/convert {in} -scale 1620x1080! null:", ".mpc"}},
              [](PxImage& photo, PxImage& out) { return photo.ResampleTo(kFitWidth, kFitHeight, 0, &out); });
}

void BM_ThumbnailFast_6000x4000(benchmark::State& st) {
    RunBeside(st,
              {{"vips_nearest", kVips, "vips resize {in} out.v 0.0266667 --kernel nearest", ".v"},
               {"magick_sample", kMagick, "/usr/bin/convert {in} -sample 160x107! null:", ".mpc"}},
              [](PxImage& photo, PxImage& out) {
                  return ResampleThumbnail(&photo, &out, kThumbWidth, kThumbHeight, 1);
              });
}

void BM_ThumbnailSmooth_6000x4000(benchmark::State& st) {
    RunBeside(st,
              {{"vipsthumbnail", kVips, "vipsthumbnail {in} -s 160x107! -o out.v", ".v"},
               {"magick_resize", kMagick, "/usr/bin/convert {in} -resize 160x107! null:", ".mpc"}},
              [](PxImage& photo, PxImage& out) {
                  return ResampleThumbnail(&photo, &out, kThumbWidth, kThumbHeight, 2);
              });
}

}  // namespace

BENCHMARK(BM_ResampleToFit_6000x4000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailFast_6000x4000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailSmooth_6000x4000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
