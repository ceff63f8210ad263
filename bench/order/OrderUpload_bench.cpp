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
// Both ratios are ours / the peer's, wall clock, medians of the rounds.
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
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCommons.h"
#include "bench/support/BenchSupport.h"
#include "order/OrderUpload.h"
#include "platform/Processors.h"
#include "platform/ServiceHosts.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPhotos = 50;
constexpr std::size_t kPhotoBytes = 5u << 20;

fs::path PhotoFolder() { return bench::WorkFolder("ORVELLE_UPLOAD_BENCH_DIR", "orvelle-uploadbench"); }

std::vector<fs::path> MakePhotos() {
    std::vector<fs::path> paths;
    std::mt19937 random(2012);
    std::string bytes(kPhotoBytes, '\0');
    for (int i = 0; i < kPhotos; ++i) {
        const fs::path path = PhotoFolder() / ("photo" + std::to_string(i) + ".jpg");
        if (!fs::exists(path) || fs::file_size(path) != kPhotoBytes) {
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

void UploadBesidePeers(benchmark::State& state, bool loaded) {
    int argc = 1;
    char name[] = "OrderUpload_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const std::vector<fs::path> photos = MakePhotos();
    FtpServer server;
    if (server.Port() == 0) {
        state.SkipWithError("the test FTP server did not start (package python3-pyftpdlib)");
        return;
    }
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const plat::ScopedServiceHostsForTest hosts({"127.0.0.1:1", host});
    InitSharedConstants();

    TOrder order;
    for (int i = 0; i < kPhotos; ++i) {
        PhotoInfo info;
        info.ProductCode = 1 + i % 3;  // three variants
        order.Photos.push_back({photos[i].string(), photos[i].filename().string(), info});
    }
    order.Location = "Punkt odbioru";
    std::string list;
    for (const fs::path& photo : photos) list += (list.empty() ? "" : ",") + photo.string();
    QTemporaryDir programDir;

    // The peer's list: the variant, the file and its name on the server, as the order sends them.
    const fs::path peerList = PhotoFolder() / "ftplib-peer.txt";
    {
        std::ofstream lines(peerList);
        for (int i = 0; i < kPhotos; ++i) {
            const TOrderPhoto& photo = order.Photos[i];
            lines << VariantName(photo.Info) << '\t' << photo.Path << '\t'
                  << PhotoFileName(i, photo.Info.Copies, photo.FileName) << '\n';
        }
    }
    const std::string peerScript = ORVELLE_BENCH_DIR "/order/ftplib_peer.py";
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
        const bench::Times python = bench::TimesOf({"/usr/bin/python3", "-c", "import ftplib, io, os, sys"});
        const bench::Times same = bench::TimesOf(bench::Shell(
            "/usr/bin/python3 " + bench::Quoted(peerScript) + " 127.0.0.1 " + std::to_string(server.Port()) +
            " jan tajne ftplib" + std::to_string(run) + " < " + bench::Quoted(peerList)));
        if (python.Failed() || same.Failed()) {
            state.SkipWithError("the ftplib peer failed");
            return;
        }
        ftplib.push_back(std::max(same.wall - python.wall, 1e-4) * 1000);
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

}  // namespace
