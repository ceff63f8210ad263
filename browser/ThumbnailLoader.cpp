#include "browser/ThumbnailLoader.h"

#include <algorithm>

#include "platform/Processors.h"
#include "platform/VectorState.h"

ThumbnailLoader::ThumbnailLoader(unsigned workers)
    : WorkerCount(workers ? workers : plat::UsableProcessorCount()) {}

ThumbnailLoader::~ThumbnailLoader() { NewGeneration(); }

uint64_t ThumbnailLoader::NewGeneration() {
    {
        std::lock_guard lock(Mutex);
        ++CurrentGeneration;
        ReleasedUpTo = -1;
        Queue.clear();
        Results.clear();
        Submitted.clear();
    }
    StopWorkers();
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
        // A result that came alone is taken after a short wait all the same, so that the progress
        // goes on while a large photo holds the batch up.
        if (ResultReady.wait_for(lock, kLoneResultWait) == std::cv_status::timeout && Results.contains(index))
            ReleasedUpTo = ReadyRun(index).Last;
    }
    Awaited = -1;
    std::unique_ptr<ThumbResult> result = std::move(Results[index]);
    Results.erase(index);
    Submitted.erase(index);
    return result;
}

// In the order of the indexes submitted, which need not follow each other (the send window submits
// only the ticked photos).
ThumbnailLoader::TReadyRun ThumbnailLoader::ReadyRun(int index) const {
    TReadyRun run{0, index - 1};
    for (auto it = Submitted.lower_bound(index);
         it != Submitted.end() && run.Count < kWakeBatch && Results.contains(*it); ++it) {
        ++run.Count;
        run.Last = *it;
    }
    return run;
}

// The waiting thread is woken for a batch of results in a row: waking it for every photo would take a
// processor from the workers as often. Once no job waits for a worker, processors fall idle and each
// result is taken as it comes. A batch is taken without waiting again.
bool ThumbnailLoader::ReadyToTake(int index) {
    if (!Results.contains(index)) return false;
    if (index <= ReleasedUpTo) return true;
    const TReadyRun run = ReadyRun(index);
    if (run.Count < kWakeBatch && !Queue.empty()) return false;
    ReleasedUpTo = run.Last;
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
    // The per-pixel loops of the shrink run at full speed only with the upper halves of the vector
    // registers clear, whatever the thread that started this one left in them.
    plat::ClearUpperVectorState();
    std::unique_lock lock(Mutex);
    for (;;) {
        JobReady.wait(lock, [&] { return Stopping || !Queue.empty(); });
        if (Stopping) return;
        const ThumbJob job = std::move(Queue.front());
        Queue.pop_front();
        ++Making;
        lock.unlock();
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
