// What the thumbnail benchmarks share: the view set up as the main window sets it up, what the main
// window does with each progress report of a folder load, and the loading process whose peak memory
// a benchmark measures (the benchmark run again with --load).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/LoadingWindow.h"
#include "browser/ImageView.h"
#include "browser/MainWindow.h"

namespace bench {

// The main window's grid settings, in a panel of the main window's size.
inline void SetUpAsTheMainWindow(TImageView& view) {
    ApplyMainWindowGridSettings(view);
    view.SetBounds(0, 0, 330, 560);
    view.Show();
}

// The box the main window fits every picture into.
inline uint32_t MainWindowBox() {
    TImageView view(nullptr);
    ApplyMainWindowGridSettings(view);
    return view.ThumbWidth;
}

// The progress window from five photos up, shown from the second photo on, refreshed (repainted with
// window messages flowing) as it appears, after the last photo and at the window's pace in between;
// and the longest wait between two reports, which is what the user sees of responsiveness.
class ProgressWatcher {
  public:
    using Clock = std::chrono::steady_clock;

    void Start() { Last = Clock::now(); }
    void Report(unsigned total, unsigned index) {
        const Clock::time_point now = Clock::now();
        if (now - Last > MaxGap) {
            MaxGap = now - Last;
            MaxGapIndex = index;
        }
        Last = now;
        if (total < 5) return;
        if (!Window) Window = std::make_unique<TLoadingWnd>(nullptr);
        if (index == 1) {
            Window->LMessage->SetCaption("Trwa ładowanie miniatur...");
            Window->Show();
        }
        Window->ProgressBar->SetPosition(int(double(index) / total * 100));
        Window->RefreshAtPace(index == 1 || index + 1 == total);
    }
    double MaxGapMs() const { return std::chrono::duration<double, std::milli>(MaxGap).count(); }
    // The report that ended the longest wait.
    unsigned MaxGapIndex = 0;

  private:
    std::unique_ptr<TLoadingWnd> Window;
    Clock::time_point Last;
    Clock::duration MaxGap{};
};

// The loading process (`<benchmark> --load <folder> <result file>`): the folder into the grid, then
// the number of thumbs, the longest wait and the report that ended it written into the result file.
inline int LoadAndReport(const std::string& folder, const std::string& resultFile) {
    TImageView view(nullptr);
    SetUpAsTheMainWindow(view);
    ProgressWatcher watcher;
    view.OnLoadProgress = [&](TImageView*, unsigned n, unsigned i) { watcher.Report(n, i); };
    watcher.Start();
    const unsigned loaded = view.LoadFolder(folder);
    std::ofstream(resultFile) << loaded << ' ' << watcher.MaxGapMs() << ' ' << watcher.MaxGapIndex << '\n';
    return 0;
}

// The loading process when the command line asks for one, for the benchmarks' one main.
inline std::optional<int> LoadingProcessRun(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--load") != 0) return std::nullopt;
    return LoadAndReport(argv[2], argv[3]);
}

}  // namespace bench
