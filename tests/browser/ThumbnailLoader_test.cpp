#include "browser/ThumbnailLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/VectorState.h"
#include "support/DirtyVectorState.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

// Holds the worker at the photo of that index, once it is made, until released. Made before the
// loader, so that it outlives the workers that call it.
struct WorkerHold {
    std::function<void(const ThumbJob&)> At(int index) {
        return [this, index](const ThumbJob& job) {
            if (job.Index != index) return;
            Held = true;
            while (!Release) std::this_thread::yield();
        };
    }
    std::atomic<bool> Held{false}, Release{false};
};

// The threads of this process.
int ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// The threads of this process, by their ids.
std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(pid_t(std::stoi(task.path().filename().string())));
    return ids;
}

// The bytes this process has read through read calls so far (its "rchar").
int64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

}  // namespace

TEST(ThumbnailLoader, PoolHandsBackResultsByIndex) {
    const char* files[] = {"exif_fit.jpg", "plain.jpg",   "not_image.jpg",
                           "tall.jpg",     "missing.jpg", "grey.jpg"};
    ThumbnailLoader loader(3);
    const uint64_t generation = loader.NewGeneration();
    const int n = 24;
    for (int i = 0; i < n; ++i) loader.Submit(ThumbJob{i, generation, Fixture(files[i % 6]), 68, 68});
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<ThumbResult> r = loader.Take(generation, i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Index, i);
        EXPECT_EQ(r->Generation, generation);
        EXPECT_EQ(r->Opened, i % 6 != 4);
        EXPECT_EQ(bool(r->Picture), i % 6 != 4 && i % 6 != 2);
    }
    EXPECT_FALSE(loader.Take(generation, 0));  // taken once only
    EXPECT_FALSE(loader.Take(generation, n));  // never submitted: no wait for ever
}

TEST(ThumbnailLoader, NewGenerationDropsTheOldFolder) {
    ThumbnailLoader loader(2);
    const uint64_t old = loader.NewGeneration();
    for (int i = 0; i < 40; ++i) loader.Submit(ThumbJob{i, old, Fixture("plain.jpg"), 68, 68});
    const uint64_t current = loader.NewGeneration();
    EXPECT_GT(current, old);
    EXPECT_FALSE(loader.Take(old, 0));
    loader.Submit(ThumbJob{0, old, Fixture("plain.jpg"), 68, 68});  // a late job of the old folder
    EXPECT_FALSE(loader.Take(current, 0));
    loader.Submit(ThumbJob{0, current, Fixture("tall.jpg"), 68, 68});
    std::unique_ptr<ThumbResult> r = loader.Take(current, 0);
    ASSERT_TRUE(r && r->Picture);
    EXPECT_EQ(r->ImageHeight, 300);
}

// A picture whose folder was left while it was being made is never handed out for the next
// folder, though the same index is asked for there: the worker is held after making it until the
// folder has changed, and the next folder's worker is held after making its picture until the take
// has had its chance to hand out whatever was stored for the index (with no job queued, an old
// picture would come out at once), or long enough to show that the take is waiting for the new one.
TEST(ThumbnailLoader, APictureOfAFolderLeftWhileItWasMadeIsNeverHandedOutForTheNext) {
    ThumbnailLoader loader(1);
    const uint64_t old = loader.NewGeneration();
    std::atomic<bool> made{false}, asking{false}, taken{false};
    loader.PictureMadeForTest = [&](const ThumbJob& job) {
        if (job.Generation == old) {
            made = true;
            while (loader.Generation() == old) std::this_thread::yield();
            return;
        }
        while (!asking) std::this_thread::yield();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!taken && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    };
    loader.Submit(ThumbJob{0, old, Fixture("plain.jpg"), 68, 68});
    while (!made) std::this_thread::yield();
    const uint64_t current = loader.NewGeneration();  // lets the held worker go, then joins it
    loader.Submit(ThumbJob{0, current, Fixture("tall.jpg"), 68, 68});
    asking = true;
    const std::unique_ptr<ThumbResult> r = loader.Take(current, 0);
    taken = true;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Generation, current);
    ASSERT_TRUE(r->Picture);
    EXPECT_EQ(r->ImageHeight, 300);
}

// The workers of a folder loaded to its end wait for the next folder's jobs: the next folder's
// pictures are made by threads that were there before it, none started for it.
TEST(ThumbnailLoader, WorkersLeftWaitingMakeTheNextFolder) {
    std::mutex mutex;
    std::set<pid_t> makers;
    ThumbnailLoader loader(2);
    loader.PictureMadeForTest = [&](const ThumbJob&) {
        std::lock_guard lock(mutex);
        makers.insert(gettid());
    };
    const auto load = [&] {
        const uint64_t generation = loader.NewGeneration();
        for (int i = 0; i < 8; ++i) loader.Submit(ThumbJob{i, generation, Fixture("plain.jpg"), 68, 68});
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(loader.Take(generation, i));
    };
    load();
    const std::set<pid_t> before = ThreadIds();
    {
        std::lock_guard lock(mutex);
        makers.clear();
    }
    load();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(makers.empty());
    for (const pid_t maker : makers) EXPECT_TRUE(before.contains(maker)) << maker;
}

TEST(ThumbnailLoader, GoesAwayWithJobsQueued) {
    // A thousand jobs for one worker: going away makes the one in hand and drops the rest, and no
    // worker thread outlives the loader. What the process read from files tells how many were made.
    const std::string path = Fixture("exif_letterbox.jpg");
    const auto fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    const int threadsBefore = ThreadCount();
    const int64_t readBefore = BytesRead();
    auto loader = std::make_unique<ThumbnailLoader>(1);
    const uint64_t generation = loader->NewGeneration();
    constexpr int kJobs = 1000;
    for (int i = 0; i < kJobs; ++i) loader->Submit(ThumbJob{i, generation, path, 68, 68});
    loader.reset();
    EXPECT_LT(BytesRead() - readBefore, kJobs / 10 * fileSize) << "the queued jobs were made, not dropped";
    // A joined thread leaves the process's task list a moment after the join returns.
    for (int round = 0; round < 1000000 && ThreadCount() != threadsBefore; ++round) std::this_thread::yield();
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

// Results wake the waiting thread at the pace, and a result whose followers are held up by a slow
// photo is handed out then all the same, with jobs still queued: the progress never waits for the
// slow one (the first two come out as they are made anyway; the third is the one held up behind).
TEST(ThumbnailLoader, AResultComesOutWhileTheNextPhotoIsHeldUp) {
    WorkerHold hold;
    ThumbnailLoader loader(1);
    const uint64_t generation = loader.NewGeneration();
    loader.PictureMadeForTest = hold.At(3);
    for (int i = 0; i < 40; ++i) loader.Submit(ThumbJob{i, generation, Fixture("plain.jpg"), 68, 68});
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<ThumbResult> r = loader.Take(generation, i);
        EXPECT_TRUE(r && r->Picture) << i;
    }
    hold.Release = true;
    for (int i = 3; i < 40; ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<ThumbResult> r = loader.Take(generation, i);
        ASSERT_TRUE(r && r->Picture);
        EXPECT_EQ(r->Index, i);
    }
}

// The first two results come out as they are made, though jobs are queued: the progress window
// appears with the second photo, and its making is best done while the workers have the folder
// ahead of them. The worker is held once it has made the second photo, so the queue cannot empty
// before the first take; either take waiting out the pace (30 ms) would take far longer than the
// bounds here.
TEST(ThumbnailLoader, TheFirstTwoResultsComeOutAsTheyAreMade) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    WorkerHold hold;
    ThumbnailLoader loader(1);
    loader.PictureMadeForTest = hold.At(1);
    const uint64_t generation = loader.NewGeneration();
    // Enough photos that, with the worker let go, the queue does not run dry within the pace.
    constexpr int kPhotos = 300;
    for (int i = 0; i < kPhotos; ++i) loader.Submit(ThumbJob{i, generation, Fixture("grey.jpg"), 68, 68});
    while (!hold.Held) std::this_thread::yield();
    Clock::time_point asked = Clock::now();
    ASSERT_TRUE(loader.Take(generation, 0));
    EXPECT_LT(Clock::now() - asked, 15ms);
    hold.Release = true;
    asked = Clock::now();
    ASSERT_TRUE(loader.Take(generation, 1));
    EXPECT_LT(Clock::now() - asked, 15ms);
    for (int i = 2; i < kPhotos; ++i) ASSERT_TRUE(loader.Take(generation, i)) << i;
}

// After them, while jobs are queued, results come out at the progress window's pace, every one ready
// in a row by then at once: waking the waiting thread for each, or for a few, takes a processor from
// the workers as often. The worker is held at the seventh photo, so the queue never empties.
TEST(ThumbnailLoader, WhileJobsAreQueuedResultsComeOutTogetherAtThePace) {
    using namespace std::chrono_literals;
    WorkerHold hold;
    ThumbnailLoader loader(1);
    loader.PictureMadeForTest = hold.At(6);
    const uint64_t generation = loader.NewGeneration();
    for (int i = 0; i < 12; ++i) loader.Submit(ThumbJob{i, generation, Fixture("grey.jpg"), 68, 68});
    while (!hold.Held) std::this_thread::yield();
    ASSERT_TRUE(loader.Take(generation, 0));
    ASSERT_TRUE(loader.Take(generation, 1));
    const auto prompt = std::chrono::steady_clock::now();
    ASSERT_TRUE(loader.Take(generation, 2));
    const auto paced = std::chrono::steady_clock::now();
    EXPECT_GE(paced - prompt, 29ms);  // the pace runs from the second result's release
    for (int i = 3; i < 6; ++i) ASSERT_TRUE(loader.Take(generation, i)) << i;
    EXPECT_LT(std::chrono::steady_clock::now() - paced, 30ms);  // no pace waited out for each
    hold.Release = true;
    for (int i = 6; i < 12; ++i) ASSERT_TRUE(loader.Take(generation, i)) << i;
}

// The send window submits only the ticked photos: a batch is results in a row among the indexes
// submitted, not among all numbers, or every take would wait out the pace.
TEST(ThumbnailLoader, ABatchSkipsTheIndexesNeverSubmitted) {
    WorkerHold hold;
    ThumbnailLoader loader(1);
    const uint64_t generation = loader.NewGeneration();
    constexpr int kReady = 40;  // even indexes 0 .. 78 made before the worker is held
    loader.PictureMadeForTest = hold.At(2 * kReady);
    for (int i = 0; i < 2 * kReady + 20; ++i)
        loader.Submit(ThumbJob{2 * i, generation, Fixture("plain.jpg"), 68, 68});
    while (!hold.Held) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReady; ++i) ASSERT_TRUE(loader.Take(generation, 2 * i));
    const auto waited = std::chrono::steady_clock::now() - start;
    hold.Release = true;
    // Waiting out the pace for each would take over a second; the first take waits it out once.
    EXPECT_LT(waited, std::chrono::milliseconds(250));
}

// The jobs known at once go in as one batch: an index given twice or a job of an older folder is
// left out, every other job is made, and a later batch wakes the workers that have run out of work.
TEST(ThumbnailLoader, ABatchIsMadeWholeAndALaterOneWakesTheIdleWorkers) {
    ThumbnailLoader loader(3);
    const uint64_t old = loader.NewGeneration();
    const uint64_t current = loader.NewGeneration();
    const auto batch = [&](int first, int count) {
        std::vector<ThumbJob> jobs;
        for (int i = first; i < first + count; ++i)
            jobs.push_back({i, current, Fixture("plain.jpg"), 68, 68});
        return jobs;
    };
    std::vector<ThumbJob> jobs = batch(0, 8);
    jobs.push_back({3, current, Fixture("tall.jpg"), 68, 68});  // the same index again
    jobs.push_back({8, old, Fixture("plain.jpg"), 68, 68});     // a job of the folder left
    loader.Submit(std::move(jobs));
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<ThumbResult> r = loader.Take(current, i);
        ASSERT_TRUE(r && r->Picture) << i;
        EXPECT_EQ(r->ImageHeight, 400) << i;  // index 3 is made of the first job given for it
    }
    EXPECT_FALSE(loader.Take(current, 8));
    loader.Submit(batch(8, 8));
    for (int i = 8; i < 16; ++i) EXPECT_TRUE(loader.Take(current, i)) << i;
}

// The last photos of a folder are taken as soon as they are made: with no job left in the queue the
// processors fall idle, and waiting out the pace would hold every folder's end up by 30 ms. Each
// round's results are all stored before the take asks for them.
TEST(ThumbnailLoader, TheLastResultsOfAFolderAreTakenWithoutWaitingOutThePace) {
    ThumbnailLoader loader(1);
    std::atomic<int> made{0};
    loader.PictureMadeForTest = [&](const ThumbJob&) { ++made; };
    auto quickest = std::chrono::steady_clock::duration::max();
    for (int round = 0; round < 5; ++round) {
        const uint64_t generation = loader.NewGeneration();
        made = 0;
        for (int i = 0; i < 3; ++i) loader.Submit(ThumbJob{i, generation, Fixture("grey.jpg"), 68, 68});
        while (made < 3 || loader.MakingCount() != 0) std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(loader.Take(generation, i)) << i;
        quickest = std::min(quickest, std::chrono::steady_clock::now() - start);
    }
    EXPECT_LT(quickest, std::chrono::milliseconds(10));
}

// A worker starts with the upper halves of the vector registers clear, though the thread that
// starts it has them in use (the per-pixel loops would pay for them on every instruction).
TEST(ThumbnailLoader, WorkersStartWithTheUpperVectorHalvesClear) {
    ThumbnailLoader loader(2);
    std::mutex lock;
    std::vector<std::optional<bool>> inUse;
    loader.PictureMadeForTest = [&](const ThumbJob&) {
        const std::lock_guard hold(lock);
        inUse.push_back(plat::UpperVectorStateInUse());
    };
    const uint64_t generation = loader.NewGeneration();
    // Files that are not there: nothing is decoded that could clear the state by chance.
    std::vector<ThumbJob> jobs = {{0, generation, Fixture("missing.jpg"), 68, 68},
                                  {1, generation, Fixture("missing.jpg"), 68, 68}};
    if (!DirtyUpperVectorState()) GTEST_SKIP() << "the processor does not report the state in use";
    loader.Submit(std::move(jobs));  // starts the workers
    plat::ClearUpperVectorState();
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(loader.Take(generation, i));
    EXPECT_EQ(inUse, (std::vector<std::optional<bool>>(2, false)));
}

// Every job starts clean, after a window has painted and though the worker's previous job drew with
// the toolkit.
TEST(ThumbnailLoader, EveryJobStartsWithTheUpperVectorHalvesClear) {
    const PaintedWindow window;
    if (!window.PaintLeftStateInUse())
        GTEST_SKIP() << "painting leaves the state clear here, or the processor cannot report it";
    ThumbnailLoader loader(1);
    std::vector<std::optional<bool>> inUse;
    loader.PictureMadeForTest = [&](const ThumbJob&) {
        inUse.push_back(plat::UpperVectorStateInUse());
        FillAPicture();
    };
    const uint64_t generation = loader.NewGeneration();
    // Files that are not there: nothing is decoded that could clear the state by chance.
    loader.Submit(std::vector<ThumbJob>{{0, generation, Fixture("missing.jpg"), 68, 68},
                                        {1, generation, Fixture("missing.jpg"), 68, 68}});
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(loader.Take(generation, i));
    EXPECT_EQ(inUse, (std::vector<std::optional<bool>>(2, false)));
}
