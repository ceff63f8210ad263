#pragma once
// The thumbnail loader of the thumbnail control: a pool of worker threads that makes the pictures of
// a whole folder (MakeThumbnail of the image library), one worker per processor the process may use.
//
// Threads: a worker gets a copy of its job and hands back a result object; it touches no widget and
// no shared state of the program. The user-interface thread takes the results in index order.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "image/PxImage.h"
#include "image/PxThumbnail.h"

struct ThumbJob {
    int Index = 0;
    uint64_t Generation = 0;
    std::string Path;
    uint32_t BoxWidth = 0;
    uint32_t BoxHeight = 0;
};

struct ThumbResult : PxThumbnailPicture {
    int Index = 0;
    uint64_t Generation = 0;
};

// The worker pool: one worker per usable processor (plat::UsableProcessorCount), started with the
// first job and kept while they wait for more. A new generation empties the queue and forgets every
// result, so nothing of an older folder can reach the control; while pictures of the older folder
// are being made, it raises their stop signal (their decoders end at their next row, so the caller
// does not wait a large photo out) and joins the workers.
class ThumbnailLoader {
  public:
    explicit ThumbnailLoader(unsigned workers = 0);  // 0: one per usable processor
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Drops the queued jobs and the results, joins the workers if any is making a picture; returns the
    // new generation number.
    uint64_t NewGeneration();
    uint64_t Generation() const;
    // Queues the job; a job of another generation than the current one, or of an index already
    // submitted, is ignored. The jobs known at once go in one batch, which the workers find whole.
    void Submit(ThumbJob job);
    void Submit(std::vector<ThumbJob> jobs);
    // Waits for the result of a submitted job; null when the generation is no longer the current one
    // or the job was never submitted.
    std::unique_ptr<ThumbResult> Take(uint64_t generation, int index);
    // Pictures being made right now, and those that a new generation stopped before they were done
    // since the loader was made.
    unsigned MakingCount() const;
    unsigned StoppedCount() const;
    // How many jobs a caller taking results one by one keeps queued beyond the one it waits for:
    // enough for every worker to stay busy from one take to the next (a worker makes some twenty
    // small photos in that time), few enough that the pictures waiting stay a few megabytes.
    unsigned JobsAhead() const { return WorkerCount * kJobsAheadPerWorker; }

    // Test seam: a worker calls it with each job whose picture it has made, before handing the
    // result in, so a test can hold it there while the folder changes. Set before the first
    // Submit; empty in the program.
    std::function<void(const ThumbJob&)> PictureMadeForTest;

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kJobsAheadPerWorker = 64;
    static constexpr unsigned kPromptResults = 2;  // taken as they are made, whatever the pace

    void Work();
    int LastReadyInRow(int index) const;
    bool ReadyToTake(int index);
    void StopWorkers();

    const unsigned WorkerCount;
    mutable std::mutex Mutex;
    std::condition_variable JobReady;
    std::condition_variable ResultReady;
    std::deque<ThumbJob> Queue;
    std::map<int, std::unique_ptr<ThumbResult>> Results;
    std::set<int> Submitted;  // indexes queued, being made or waiting to be taken
    std::vector<std::thread> Workers;
    uint64_t CurrentGeneration = 1;
    int Awaited = -1;                // the index Take waits for, -1 while it waits for none
    int ReleasedUpTo = -1;           // results up to this index are taken without waiting
    Clock::time_point LastRelease;   // when results were last released, or the generation began
    unsigned TakenInGeneration = 0;  // results handed out since the generation began
    bool Stopping = false;
    unsigned Making = 0;
    unsigned Stopped = 0;
    // Raised while a new generation joins the workers: the pictures being made stop at their next row.
    std::atomic<int32_t> StopSignal{0};
};
