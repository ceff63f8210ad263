// The program's start-up on a real X server, beside a bare Qt window on the same server: the time from
// starting the process to the mapping of its first top-level window (seen by this process, a client
// of the same server listening to the root window), and the processor time the process used by then.
// The program makes all its fifteen windows before it shows the first; the peer is
// this benchmark's own executable run with --bare-window: a QApplication and one QWidget shown, the
// least any Qt program pays for a window. Both run on a private Xvfb started for the benchmark,
// alternately in every round; the ratio (ours / the bare window, goal at most 2) compares the
// medians of wall-clock time. The program is the one built beside the benchmark, in its own folder
// (its settings and text-conversion library lie there). BM_PowAfterTheFirstPaint times scalar code
// before the program's toolkit starts and after its first window has painted. Run with `make bench`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchSupport.h"
#include "platform/Application.h"
#include "platform/Bands.h"
#include "platform/Processors.h"
#include "platform/VectorState.h"
#include "tests/support/DirtyVectorState.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A process started without a shell, with the given environment; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, args[0], actions, nullptr, args.data(), vars.data()) == 0 ? pid : -1;
}

// Xvfb on a display of its own (it picks a free one and tells it through a pipe), for the whole run.
class XServer {
  public:
    XServer() {
        int ends[2];
        if (pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
        std::vector<std::string> env;
        for (char** v = environ; *v != nullptr; ++v) env.push_back(*v);
        FPid = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        // The read end stays open while the server runs: Xvfb writes the number and the line end in
        // two writes, and ends with a fatal error when the second finds the pipe closed, which it did
        // whenever this process read between the two.
        FNumber = ends[0];
        char number[16] = {};
        pollfd ready{FNumber, POLLIN, 0};
        if (FPid > 0 && poll(&ready, 1, 30000) == 1 && read(FNumber, number, sizeof number - 1) > 0)
            FDisplay = ":" + std::to_string(std::atoi(number));
    }
    ~XServer() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        if (FNumber >= 0) close(FNumber);
    }
    // Empty when the server did not start.
    const std::string& Display() const { return FDisplay; }

  private:
    pid_t FPid = -1;
    int FNumber = -1;  // the pipe Xvfb tells its display number through
    std::string FDisplay;
};

// A client of the server that is told of every window mapped on the root window.
class MapWatcher {
  public:
    explicit MapWatcher(const std::string& display) : FConnection(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(FConnection)) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(FConnection,
                          xcb_change_window_attributes_checked(FConnection, root, XCB_CW_EVENT_MASK, &mask));
        FReady = true;
    }
    ~MapWatcher() { xcb_disconnect(FConnection); }
    bool Ready() const { return FReady; }

    // Forgets what came before.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) std::free(event);
    }

    // Waits for the next top-level window mapped (not a menu or tooltip); false after ten seconds.
    bool WaitForMap() {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped) return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd ready{xcb_get_file_descriptor(FConnection), POLLIN, 0};
            if (left <= 0 || poll(&ready, 1, int(left)) <= 0) return false;
        }
    }

  private:
    xcb_connection_t* FConnection;
    bool FReady = false;
};

// This environment with the display set and the X platform chosen.
std::vector<std::string> EnvironmentFor(const std::string& display) {
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v)
        if (std::strncmp(*v, "DISPLAY=", 8) != 0 && std::strncmp(*v, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*v);
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// One start: seconds to the first window and processor seconds of the process by then (it is ended
// at once); failed when no window came.
bench::Times FirstWindow(MapWatcher& watcher, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env) {
    watcher.Drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(argv, env);
    if (pid <= 0) return {};
    const bool shown = watcher.WaitForMap();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!shown) return {};
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {wall, cpu};
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

void BM_FirstWindow_beside_bare_Qt(benchmark::State& state) {
    const std::string program = (fs::path(SelfPath()).parent_path() / "orvelle").string();
    if (!fs::exists(program)) {
        state.SkipWithError("the program is not built beside the benchmark (target orvelle)");
        return;
    }
    const XServer server;
    MapWatcher watcher(server.Display());
    if (server.Display().empty() || !watcher.Ready()) {
        state.SkipWithError("Xvfb did not start (package xvfb)");
        return;
    }
    const std::vector<std::string> env = EnvironmentFor(server.Display());
    // A first start of each warms the page cache and the font cache.
    FirstWindow(watcher, {program}, env);
    FirstWindow(watcher, {SelfPath(), "--bare-window"}, env);
    std::vector<double> ours, oursCpu, bare, bareCpu;
    for (auto _ : state) {
        const bench::Times mine = FirstWindow(watcher, {program}, env);
        const bench::Times peer = FirstWindow(watcher, {SelfPath(), "--bare-window"}, env);
        if (mine.Failed() || peer.Failed()) {
            state.SkipWithError(mine.Failed() ? "the program showed no window"
                                              : "the bare window did not show");
            return;
        }
        ours.push_back(mine.wall);
        oursCpu.push_back(mine.cpu);
        bare.push_back(peer.wall);
        bareCpu.push_back(peer.cpu);
        state.SetIterationTime(mine.wall);
    }
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    state.counters["ours_ms"] = ms(ours);
    bench::SetPeerCounters(state, "bare_ms", "ratio_bare", ms(ours), ms(bare));
    bench::SetPeerCounters(state, "bare_cpu_ms", "ratio_bare_cpu", ms(oursCpu), ms(bareCpu));
    state.counters["ours_cpu_ms"] = ms(oursCpu);
    state.SetLabel("Xvfb; process start to first window mapped, wall, median of interleaved rounds");
}
BENCHMARK(BM_FirstWindow_beside_bare_Qt)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: a bare Qt window, shown until the benchmark ends the process.
int BareWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}

// ---- scalar code before the toolkit and after the first paint ----

constexpr int kPowCalls = 2000000;

// kPowCalls scalar std::pow calls (libm's SSE code): seconds.
double PowSeconds() {
    const Clock::time_point start = Clock::now();
    double sum = 0;
    for (int i = 0; i < kPowCalls; ++i) sum += std::pow(1.0001 + i * 1e-9, 2.4);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same calls in every band of plat::RunBands, one band per usable processor up to four: the
// slowest band's seconds. The calling thread's band waits for a worker to start one, so that both
// kinds of band are timed.
double PowSecondsOnEveryBand() {
    const int bands = int(std::clamp(plat::UsableProcessorCount(), 2u, 4u));
    std::mutex lock;
    std::condition_variable started;
    bool workerStarted = false;
    double slowest = 0;
    plat::RunBands(0, bands, 1, [&](int band, int) {
        if (band == 0) {
            std::unique_lock hold(lock);
            started.wait_for(hold, std::chrono::seconds(10), [&] { return workerStarted; });
        } else {
            const std::lock_guard hold(lock);
            workerStarted = true;
            started.notify_all();
        }
        const double seconds = PowSeconds();
        const std::lock_guard hold(lock);
        slowest = std::max(slowest, seconds);
    });
    return slowest;
}

// The child of BM_PowAfterTheFirstPaint: prints the seconds of the calls before the toolkit starts,
// on this thread and on the slowest band of RunBands, then, once the toolkit has started and a
// window has painted (its drawing leaves the upper halves of the vector registers in use), in a
// handler of the message loop, on the slowest band of RunBands called from it and on a thread it
// starts; and whether the paint left the upper halves in use (1 in use, 0 clear) and whether they
// were in use in the handler (1, 0; -1 unknown).
int PowAfterTheFirstPaint(int argc, char** argv) {
    PowSeconds();  // the first calls warm the library and the processor up
    const double before = PowSeconds();
    const double beforeOnBands = PowSecondsOnEveryBand();
    const plat::TToolkitScope toolkit(argc, argv);
    const PaintedWindow window;
    double inHandler = 0, onBands = 0, later = 0;
    std::optional<bool> inUse;
    QTimer::singleShot(0, [&] {
        inUse = plat::UpperVectorStateInUse();
        inHandler = PowSeconds();
        onBands = PowSecondsOnEveryBand();
        std::thread([&] { later = PowSeconds(); }).join();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    std::printf("%.6f %.6f %.6f %.6f %.6f %d %d\n", before, beforeOnBands, inHandler, onBands, later,
                int(window.PaintLeftStateInUse()), inUse ? int(*inUse) : -1);
    return 0;
}

// Scalar code before the toolkit starts and after the first window has painted, in fresh processes
// on the X server as the program runs: ratio_handler_before (in a handler of the message loop),
// ratio_bands_before (the slowest band of RunBands called from it, beside the slowest band before the
// toolkit: the bands share the processors alike) and ratio_later_thread_before (a thread started from
// the handler), goal at most 1.2 each. paint_left_in_use 1 shows that the paint did leave the
// upper halves in use, so that the ratios show the program's clearing (on an Intel Xeon with AVX-512,
// where the program cleared them only as its threads started, they were 10.9, 6.6 and 12.2).
void BM_PowAfterTheFirstPaint(benchmark::State& state) {
    const XServer server;
    if (server.Display().empty()) {
        state.SkipWithError("Xvfb did not start (package xvfb)");
        return;
    }
    const fs::path out = bench::WorkFolder(nullptr, "orvelle-startupbench") / "pow.txt";
    std::vector<double> before, beforeOnBands, inHandler, onBands, later;
    int paintLeftInUse = -1, inUse = -1;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid =
            Spawn({SelfPath(), "--pow-after-the-first-paint"}, EnvironmentFor(server.Display()), &actions);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        double t[5] = {};
        std::ifstream(out) >> t[0] >> t[1] >> t[2] >> t[3] >> t[4] >> paintLeftInUse >> inUse;
        before.push_back(t[0]);
        beforeOnBands.push_back(t[1]);
        inHandler.push_back(t[2]);
        onBands.push_back(t[3]);
        later.push_back(t[4]);
        state.SetIterationTime(t[2]);
    }
    const auto ms = [](const std::vector<double>& s) {
        return bench::Summarize(s, bench::Pick::Median) * 1000;
    };
    bench::SetPeerCounters(state, "before_ms", "ratio_handler_before", ms(inHandler), ms(before));
    bench::SetPeerCounters(state, "slowest_band_before_ms", "ratio_bands_before", ms(onBands),
                           ms(beforeOnBands));
    bench::SetPeerCounters(state, "before_ms", "ratio_later_thread_before", ms(later), ms(before));
    state.counters["handler_ms"] = ms(inHandler);
    state.counters["slowest_band_ms"] = ms(onBands);
    state.counters["later_thread_ms"] = ms(later);
    state.counters["paint_left_in_use"] = paintLeftInUse;
    state.counters["upper_in_use"] = inUse;
    state.SetLabel(
        "Xvfb; 2,000,000 std::pow after a window painted / before the toolkit, fresh processes, medians");
}
BENCHMARK(BM_PowAfterTheFirstPaint)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peers and measuring processes this executable is run as.
std::optional<int> OtherRun(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    if (std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
    if (std::strcmp(argv[1], "--pow-after-the-first-paint") == 0) return PowAfterTheFirstPaint(argc, argv);
    return std::nullopt;
}

}  // namespace

const bool kMainSteps = bench::SetMainSteps({.OtherRun = OtherRun});
