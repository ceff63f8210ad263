// Sending an order of 50 photos (5 MB each, 250 MB) to the test FTP server (Debian's pyftpdlib on
// 127.0.0.1, started here with a temporary home), timed beside two peers uploading the same files to
// the same server in the same rounds, alternately:
// - Python's ftplib sending the same FTP commands as the order (bench/order/ftplib_peer.py): the order
//   directory, a directory per variant, CWD and CDUP around every photo, SIZE after every file, the
//   order text. Those extra round trips are the order's own (the lab's server expects the
//   directories, and every upload is checked against the file's size) and stay; with the same
//   conversation on both sides, ratio_to_ftplib is what our client itself costs (libcurl, a transfer
//   per command and per file). The peer is a whole process; the start-up of Python with ftplib
//   loaded, timed in the same round, is subtracted from its time.
// - curl's command-line tool uploading the files over one connection (`curl -T "{a,b,...}"`) into
//   one directory, with none of those steps: ratio_to_curl is what the order's steps and our client
//   cost together over the least an upload needs (whole process against our upload in-process).
//   curl runs in active mode (-P: the server opens each data connection to curl): in passive mode
//   libcurl 7.88, when the server's EPSV answer is already there as it reads it, sets up the data
//   connection but opens it only at its next round and sets no timer for that round, so the tool's
//   wait runs to its one-second limit, for several files of every order on loopback (ours wakes
//   that wait): timed passive, the row would measure those waits rather than the upload.
// Both ratios are ours / the peer's, wall clock, medians of the rounds. BM_FirstOrder20PhotosBesideFtplib
// times the first order of a fresh process, with libcurl loaded by the order or before it.
// A photo whose upload takes a second or more on loopback waited for nothing: ours_slow_photos and
// curl_slow_photos count them over all rounds (ours between two progress reports, curl's from its
// time_total of each transfer).
// The UnderLoad row runs the same rounds while busy loops keep every processor the benchmark may use
// busy (one per processor of its affinity mask, started and stopped by the row, at most ten minutes):
// there every hand-over between threads waits for a processor, as on a user's machine doing other
// work, and the ratios show what such waits cost us beside the peers, which wait for the same
// processors.
//
// The photos are random bytes (the upload never looks inside a file), made once in
// $ORVELLE_UPLOAD_BENCH_DIR (default <inputs or temp>/orvelle-uploadbench) and read from a warm page
// cache.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCommons.h"
#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "order/OrderUpload.h"
#include "platform/Processors.h"
#include "platform/ServiceHosts.h"
#include "platform/net/Curl.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 50;
constexpr std::size_t kPhotoBytes = 5u << 20;

fs::path PhotoFolder() { return bench::WorkFolder("ORVELLE_UPLOAD_BENCH_DIR", "orvelle-uploadbench"); }

// count photos of that many bytes, named stem0.jpg, stem1.jpg, ...
std::vector<fs::path> MakePhotos(int count, std::size_t size, const std::string& stem) {
    std::vector<fs::path> paths;
    std::mt19937 random(2012);
    std::string bytes(size, '\0');
    for (int i = 0; i < count; ++i) {
        const fs::path path = PhotoFolder() / (stem + std::to_string(i) + ".jpg");
        if (!fs::exists(path) || fs::file_size(path) != size) {
            for (char& c : bytes) c = char(random());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        paths.push_back(path);
    }
    return paths;
}

// The test FTP server of tests/support, for the life of this object.
class FtpServer {
  public:
    FtpServer() {
        FProcess.start("/usr/bin/python3", {QString(ORVELLE_BENCH_DIR "/../tests/support/ftp_server.py"), FControl.path(),
                                            FHome.path()});
        if (FProcess.waitForStarted() && FProcess.waitForReadyRead(20000)) FPort = FProcess.readLine().trimmed().toInt();
    }
    ~FtpServer() {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    int Port() const { return FPort; }
    fs::path Home() const { return FHome.path().toStdString(); }

  private:
    QTemporaryDir FControl, FHome;
    QProcess FProcess;
    int FPort = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr double kSlowPhotoMs = 900;

// The transfers of the file that took kSlowPhotoMs or more: lines of seconds each (curl's -w output).
int SlowTransfers(const fs::path& times) {
    std::ifstream lines(times);
    int slow = 0;
    for (double seconds = 0; lines >> seconds;) slow += seconds * 1000 >= kSlowPhotoMs ? 1 : 0;
    return slow;
}

// One busy loop per processor the benchmark may use, from construction to destruction; each ends by
// itself after kLongestLoad, so that a benchmark that never returns leaves no processor busy for long.
class BusyProcessors {
  public:
    static constexpr std::chrono::minutes kLongestLoad{10};

    BusyProcessors() {
        const Clock::time_point until = Clock::now() + kLongestLoad;
        for (unsigned i = 0; i < plat::UsableProcessorCount(); ++i)
            FLoops.emplace_back([this, until] {
                while (!FStop.load(std::memory_order_relaxed) && Clock::now() < until) {
                }
            });
    }
    ~BusyProcessors() {
        FStop = true;
        for (std::thread& loop : FLoops) loop.join();
    }
    BusyProcessors(const BusyProcessors&) = delete;
    BusyProcessors& operator=(const BusyProcessors&) = delete;

  private:
    std::atomic<bool> FStop{false};
    std::vector<std::thread> FLoops;
};

// The order of the photos: three variants in turn, one copy each, picked up at one place.
TOrder OrderOf(const std::vector<fs::path>& photos) {
    TOrder order;
    for (size_t i = 0; i < photos.size(); ++i) {
        PhotoInfo info;
        info.ProductCode = 1 + int(i % 3);  // three variants
        order.Photos.push_back({photos[i].string(), photos[i].filename().string(), info});
    }
    order.Location = "Punkt odbioru";
    return order;
}

// The ftplib peer's list, written under that name: the variant, the file and its name on the
// server, as the order sends them.
fs::path PeerList(const TOrder& order, const std::string& name) {
    const fs::path path = PhotoFolder() / name;
    std::ofstream lines(path);
    for (size_t i = 0; i < order.Photos.size(); ++i) {
        const TOrderPhoto& photo = order.Photos[i];
        lines << VariantName(photo.Info) << '\t' << photo.Path << '\t'
              << PhotoFileName(int(i), photo.Info.Copies, photo.FileName) << '\n';
    }
    return path;
}

// The ftplib peer's milliseconds for the list's order, in a directory of that name: its process's
// time less Python's start-up with ftplib loaded, timed just before. Nothing when it failed.
std::optional<double> FtplibMs(const FtpServer& server, const fs::path& peerList,
                               const std::string& directory) {
    const std::string peerScript = ORVELLE_BENCH_DIR "/order/ftplib_peer.py";
    const bench::Times python = bench::TimesOf({"/usr/bin/python3", "-c", "import ftplib, io, os, sys"});
    const bench::Times same = bench::TimesOf(bench::Shell(
        "/usr/bin/python3 " + bench::Quoted(peerScript) + " 127.0.0.1 " + std::to_string(server.Port()) +
        " jan tajne " + directory + " < " + bench::Quoted(peerList)));
    if (python.Failed() || same.Failed()) return std::nullopt;
    return std::max(same.wall - python.wall, 1e-4) * 1000;
}

void UploadBesidePeers(benchmark::State& state, bool loaded) {
    int argc = 1;
    char name[] = "OrderUpload_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const std::vector<fs::path> photos = MakePhotos(kPhotos, kPhotoBytes, "photo");
    FtpServer server;
    if (server.Port() == 0) {
        state.SkipWithError("the test FTP server did not start (package python3-pyftpdlib)");
        return;
    }
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const plat::ScopedServiceHostsForTest hosts({"127.0.0.1:1", host});
    InitSharedConstants();

    const TOrder order = OrderOf(photos);
    std::string list;
    for (const fs::path& photo : photos) list += (list.empty() ? "" : ",") + photo.string();
    QTemporaryDir programDir;

    const fs::path peerList = PeerList(order, "ftplib-peer.txt");
    const fs::path curlTimes = PhotoFolder() / "curl-times.txt";
    std::vector<double> ours, curl, ftplib;
    int run = 0, oursSlow = 0, curlSlow = 0;
    std::optional<BusyProcessors> load;
    if (loaded) load.emplace();
    for (auto _ : state) {
        plat::TFtpClient ftp;
        ftp.Host = host;
        ftp.Username = "jan";
        ftp.Password = "tajne";
        Clock::time_point last = Clock::now();
        TUploadEvents events;
        events.LoggedIn = [&] { last = Clock::now(); };
        events.Progress = [&](int) {
            oursSlow += Ms(Clock::now() - last) >= kSlowPhotoMs ? 1 : 0;
            last = Clock::now();
        };
        const Clock::time_point start = Clock::now();
        const TUploadReport report =
            UploadOrder(ftp, order, plat::Now(), programDir.path().toStdString() + "/", events);
        ours.push_back(Ms(Clock::now() - start));
        if (!report.Error.empty() || report.Sent != kPhotos) {
            state.SkipWithError(("the upload failed: " + report.Error).c_str());
            return;
        }
        const bench::Times peer = bench::TimesOf(bench::Shell(
            "curl -s -S -P 127.0.0.1 --user jan:tajne --ftp-create-dirs -w '%{time_total}\\n' -T " +
            bench::Quoted("{" + list + "}") + " ftp://" + host + "/curl" + std::to_string(run++) + "/ > " +
            bench::Quoted(curlTimes) + "; status=$?; exit $status"));
        if (peer.Failed()) {
            state.SkipWithError("curl failed");
            return;
        }
        curl.push_back(peer.wall * 1000);
        curlSlow += SlowTransfers(curlTimes);
        const std::optional<double> peerMs = FtplibMs(server, peerList, "ftplib" + std::to_string(run));
        if (!peerMs) {
            state.SkipWithError("the ftplib peer failed");
            return;
        }
        ftplib.push_back(*peerMs);
        state.PauseTiming();
        for (const fs::directory_entry& entry : fs::directory_iterator(server.Home())) fs::remove_all(entry.path());
        state.ResumeTiming();
    }
    const double oursMs = bench::Summarize(ours, bench::Pick::Median);
    state.counters["ours_median_ms"] = oursMs;
    bench::SetPeerCounters(state, "ftplib_median_ms", "ratio_to_ftplib", oursMs,
                           bench::Summarize(ftplib, bench::Pick::Median));
    bench::SetPeerCounters(state, "curl_median_ms", "ratio_to_curl", oursMs, bench::Summarize(curl, bench::Pick::Median));
    state.counters["ours_slow_photos"] = oursSlow;
    state.counters["curl_slow_photos"] = curlSlow;
    state.SetLabel(
        std::string(loaded ? "every processor busy; " : "") +
        "wall, median of interleaved rounds; ftplib: the same FTP commands, Python start-up taken off; "
        "curl: the files alone, active mode (no passive-mode stalls)");
    state.SetBytesProcessed(int64_t(state.iterations()) * kPhotos * int64_t(kPhotoBytes));
}

void BM_Order50PhotosBesidePeers(benchmark::State& state) { UploadBesidePeers(state, false); }
void BM_Order50PhotosBesidePeersUnderLoad(benchmark::State& state) { UploadBesidePeers(state, true); }
BENCHMARK(BM_Order50PhotosBesidePeers)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Order50PhotosBesidePeersUnderLoad)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the first order of a process ----

constexpr int kFirstOrderPhotos = 20;
constexpr std::size_t kFirstOrderPhotoBytes = 1u << 20;

std::vector<fs::path> FirstOrderPhotos() {
    return MakePhotos(kFirstOrderPhotos, kFirstOrderPhotoBytes, "first");
}

// The child of BM_FirstOrder20PhotosBesideFtplib: a process as the program is when the user sends
// the first order (libcurl kept set up from its main on, the application made), which prints the
// milliseconds of that order, or nothing when it failed. With "preloaded", the main window's loading
// of libcurl has run first (the user picks the photos meanwhile); without, the order loads it, as the
// program did whenever no price-list download came first.
int FirstOrder(const std::string& host, bool preloaded) {
    const plat::CurlLibrary network;
    int argc = 1;
    char name[] = "OrderUpload_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const plat::ScopedServiceHostsForTest hosts({"127.0.0.1:1", host});
    InitSharedConstants();
    const TOrder order = OrderOf(FirstOrderPhotos());
    QTemporaryDir programDir;
    if (preloaded) {
        plat::LoadCurlMeanwhile();
        const Clock::time_point limit = Clock::now() + std::chrono::seconds(20);
        while (!plat::CurlLoaded() && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    plat::TFtpClient ftp;
    ftp.Host = host;
    ftp.Username = "jan";
    ftp.Password = "tajne";
    const Clock::time_point start = Clock::now();
    const TUploadReport report =
        UploadOrder(ftp, order, plat::Now(), programDir.path().toStdString() + "/", {});
    if (!report.Error.empty() || report.Sent != kFirstOrderPhotos) return 1;
    std::printf("%.3f\n", Ms(Clock::now() - start));
    return 0;
}

// The milliseconds of a child's first order; nothing when it failed.
std::optional<double> FirstOrderMs(const std::string& host, bool preloaded) {
    QProcess child;
    child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                {"--first-order", QString::fromStdString(host), preloaded ? "preloaded" : "cold"});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) return std::nullopt;
    bool number = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&number);
    return number ? std::optional<double>(ms) : std::nullopt;
}

// The first order of a process, 20 photos of 1 MB, beside ftplib sending the same commands (Python's
// start-up taken off, as above): ratio_cold_to_ftplib where the order loads libcurl and the thirty-odd
// libraries it brings itself, ratio_preloaded_to_ftplib where the main window had it loaded on a
// thread of its own before (goal at most 1.0). Each of ours is a fresh process; wall, medians of
// interleaved rounds.
void BM_FirstOrder20PhotosBesideFtplib(benchmark::State& state) {
    int argc = 1;
    char name[] = "OrderUpload_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const TOrder order = OrderOf(FirstOrderPhotos());
    FtpServer server;
    if (server.Port() == 0) {
        state.SkipWithError("the test FTP server did not start (package python3-pyftpdlib)");
        return;
    }
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const fs::path peerList = PeerList(order, "ftplib-first-order.txt");
    std::vector<double> cold, preloaded, ftplib;
    int run = 0;
    for (auto _ : state) {
        const std::optional<double> coldMs = FirstOrderMs(host, false);
        const std::optional<double> preloadedMs = FirstOrderMs(host, true);
        const std::optional<double> peerMs = FtplibMs(server, peerList, "ftplib" + std::to_string(run++));
        if (!coldMs || !preloadedMs || !peerMs) {
            state.SkipWithError(!peerMs ? "the ftplib peer failed" : "our first order failed");
            return;
        }
        cold.push_back(*coldMs);
        preloaded.push_back(*preloadedMs);
        ftplib.push_back(*peerMs);
        state.SetIterationTime(*preloadedMs / 1000);
        state.PauseTiming();
        for (const fs::directory_entry& entry : fs::directory_iterator(server.Home()))
            fs::remove_all(entry.path());
        state.ResumeTiming();
    }
    const double ftplibMs = bench::Summarize(ftplib, bench::Pick::Median);
    bench::SetPeerCounters(state, "ftplib_median_ms", "ratio_cold_to_ftplib",
                           bench::Summarize(cold, bench::Pick::Median), ftplibMs);
    bench::SetPeerCounters(state, "ftplib_median_ms", "ratio_preloaded_to_ftplib",
                           bench::Summarize(preloaded, bench::Pick::Median), ftplibMs);
    state.counters["cold_median_ms"] = bench::Summarize(cold, bench::Pick::Median);
    state.counters["preloaded_median_ms"] = bench::Summarize(preloaded, bench::Pick::Median);
    state.SetLabel(
        "first order of a process, libcurl loaded by it / before it; wall, median of interleaved rounds");
}
BENCHMARK(BM_FirstOrder20PhotosBesideFtplib)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

std::optional<int> OtherRun(int argc, char** argv) {
    if (argc < 4 || std::string(argv[1]) != "--first-order") return std::nullopt;
    return FirstOrder(argv[2], std::string(argv[3]) == "preloaded");
}

}  // namespace

const bool kMainSteps = bench::SetMainSteps({.OtherRun = OtherRun});
