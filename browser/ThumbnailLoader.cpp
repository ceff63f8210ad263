#include "browser/ThumbnailLoader.h"

#include <algorithm>

#include "platform/Form.h"
#include "platform/Processors.h"
#include "platform/VectorState.h"

namespace {

// While jobs are queued, the thread waiting in Take is woken no more often than the progress window
// draws, so that a load does not take a processor from the workers for reports nobody sees.
constexpr std::chrono::milliseconds kTakePace{plat::TForm::kRefreshPaceMs};

}  // namespace

ThumbnailLoader::ThumbnailLoader(unsigned workers)
    : WorkerCount(workers ? workers : plat::UsableProcessorCount()) {}

ThumbnailLoader::~ThumbnailLoader() { StopWorkers(); }

uint64_t ThumbnailLoader::NewGeneration() {
    bool making = false;
    {
        std::lock_guard lock(Mutex);
        ++CurrentGeneration;
        ReleasedUpTo = -1;
        TakenInGeneration = 0;
        LastRelease = Clock::now();
        Queue.clear();
        Results.clear();
        Submitted.clear();
        making = Making != 0;
    }
    // Workers waiting for jobs are kept for the new folder: joining them and starting others would
    // hold every folder's first pictures back. Only a picture of the old folder still being made
    // needs them stopped.
    if (making) StopWorkers();
    return Generation();
}

uint64_t ThumbnailLoader::Generation() const {
    std::lock_guard lock(Mutex);
    return CurrentGeneration;
}

void ThumbnailLoader::StopWorkers() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    StopSignal.store(1, std::memory_order_relaxed);
    JobReady.notify_all();
    ResultReady.notify_all();
    for (std::thread& worker : Workers) worker.join();
    Workers.clear();
    // No worker runs now: the next generation's pictures start with the signal down.
    StopSignal.store(0, std::memory_order_relaxed);
    std::lock_guard lock(Mutex);
    Stopping = false;
}

void ThumbnailLoader::Submit(ThumbJob job) {
    std::vector<ThumbJob> jobs;
    jobs.push_back(std::move(job));
    Submit(std::move(jobs));
}

void ThumbnailLoader::Submit(std::vector<ThumbJob> jobs) {
    size_t queued = 0;
    {
        std::lock_guard lock(Mutex);
        for (ThumbJob& job : jobs) {
            if (job.Generation != CurrentGeneration || !Submitted.insert(job.Index).second) continue;
            Queue.push_back(std::move(job));
            ++queued;
        }
    }
    if (queued == 0) return;
    // Workers are only ever started and joined by the thread that owns the loader. Started with the
    // whole batch queued, none of them finds the queue empty and goes to sleep: a thread woken while
    // the others keep every processor busy may wait out a time slice before it runs again.
    if (Workers.empty()) {
        for (unsigned i = 0; i < WorkerCount; ++i) Workers.emplace_back(&ThumbnailLoader::Work, this);
    } else if (queued == 1) {
        JobReady.notify_one();
    } else {
        JobReady.notify_all();
    }
}

std::unique_ptr<ThumbResult> ThumbnailLoader::Take(uint64_t generation, int index) {
    std::unique_lock lock(Mutex);
    if (generation != CurrentGeneration || !Submitted.contains(index)) return nullptr;
    Awaited = index;
    while (!ReadyToTake(index)) {
        // Once the pace is up, the worker that hands the awaited result in wakes this thread.
        const Clock::time_point paceUp = LastRelease + kTakePace;
        if (Clock::now() < paceUp)
            ResultReady.wait_until(lock, paceUp);
        else
            ResultReady.wait(lock);
    }
    Awaited = -1;
    ++TakenInGeneration;
    std::unique_ptr<ThumbResult> result = std::move(Results[index]);
    Results.erase(index);
    Submitted.erase(index);
    return result;
}

// The last of the results ready in a row from that index on, in the order of the indexes submitted,
// which need not follow each other (the send window submits only the ticked photos).
int ThumbnailLoader::LastReadyInRow(int index) const {
    int last = index - 1;
    for (auto it = Submitted.lower_bound(index); it != Submitted.end() && Results.contains(*it); ++it)
        last = *it;
    return last;
}

// While jobs are queued, every processor is busy making pictures, and waking the waiting thread takes
// one from a worker: it is woken at the pace, for every result ready in a row by then. The first
// results come out as they are made all the same: the progress window appears with the second photo,
// and making and showing a window takes the user-interface thread milliseconds on an X server, better
// spent while the workers have the folder ahead of them than at its end. Once no job waits for a
// worker, processors fall idle and each result is taken as it comes. Results released together are
// taken without waiting again.
bool ThumbnailLoader::ReadyToTake(int index) {
    if (!Results.contains(index)) return false;
    if (index <= ReleasedUpTo) return true;
    const Clock::time_point now = Clock::now();
    const bool prompt = TakenInGeneration < kPromptResults;
    if (!prompt && !Queue.empty() && now - LastRelease < kTakePace) return false;
    ReleasedUpTo = prompt ? index : LastReadyInRow(index);
    LastRelease = now;
    return true;
}

unsigned ThumbnailLoader::MakingCount() const {
    std::lock_guard lock(Mutex);
    return Making;
}

unsigned ThumbnailLoader::StoppedCount() const {
    std::lock_guard lock(Mutex);
    return Stopped;
}

void ThumbnailLoader::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        JobReady.wait(lock, [&] { return Stopping || !Queue.empty(); });
        if (Stopping) return;
        const ThumbJob job = std::move(Queue.front());
        Queue.pop_front();
        ++Making;
        lock.unlock();
        // The per-pixel loops of the shrink run at full speed only with the upper halves of the vector
        // registers clear, whatever the thread that started this one or the previous job left in them.
        plat::ClearUpperVectorState();
        auto result = std::make_unique<ThumbResult>();
        result->Index = job.Index;
        result->Generation = job.Generation;
        try {
            static_cast<PxThumbnailPicture&>(*result) =
                MakeThumbnail(job.Path, job.BoxWidth, job.BoxHeight, &StopSignal);
        } catch (const std::exception&) {
            // A picture that cannot be made (out of memory) is a file that does not load: the control
            // skips it, and the user-interface thread waiting for this index is never left hanging.
        }
        if (PictureMadeForTest) PictureMadeForTest(job);
        lock.lock();
        --Making;
        Stopped += result->Stopped ? 1 : 0;
        if (result->Generation != CurrentGeneration) continue;
        Results[job.Index] = std::move(result);
        if (Awaited >= 0 && ReadyToTake(Awaited)) ResultReady.notify_all();
    }
}
