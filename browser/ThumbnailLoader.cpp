#include "browser/ThumbnailLoader.h"

#include <algorithm>

#include "platform/Processors.h"

ThumbnailLoader::ThumbnailLoader(unsigned workers)
    : WorkerCount(workers ? workers : plat::UsableProcessorCount()) {}

ThumbnailLoader::~ThumbnailLoader() { NewGeneration(); }

uint64_t ThumbnailLoader::NewGeneration() {
    {
        std::lock_guard lock(Mutex);
        ++CurrentGeneration;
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
    {
        std::lock_guard lock(Mutex);
        if (job.Generation != CurrentGeneration || !Submitted.insert(job.Index).second) return;
        Queue.push_back(std::move(job));
    }
    // Workers are only ever started and joined by the thread that owns the loader.
    if (Workers.empty()) {
        for (unsigned i = 0; i < WorkerCount; ++i) Workers.emplace_back(&ThumbnailLoader::Work, this);
    }
    JobReady.notify_one();
}

std::unique_ptr<ThumbResult> ThumbnailLoader::Take(uint64_t generation, int index) {
    std::unique_lock lock(Mutex);
    if (generation != CurrentGeneration || !Submitted.contains(index)) return nullptr;
    ResultReady.wait(lock, [&] { return Results.contains(index); });
    std::unique_ptr<ThumbResult> result = std::move(Results[index]);
    Results.erase(index);
    Submitted.erase(index);
    return result;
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
        ResultReady.notify_all();
    }
}
