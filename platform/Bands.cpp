#include "platform/Bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/VectorState.h"

namespace plat {

namespace {

// One call's bands: the callers' and the workers' common account of what is taken and what has ended.
struct TBandJob {
    TBandJob(const std::function<void(int, int)>& work, int64_t first, int64_t last, int64_t step,
             size_t bands)
        : Work(&work), First(first), Last(last), Step(step), Bands(bands), Running(bands), Failures(bands) {}

    const std::function<void(int, int)>* Work;
    int64_t First, Last, Step;
    size_t Bands;
    size_t Next = 1;  // the first band not yet taken; the caller's thread takes band 0 itself
    size_t Running;   // bands taken or waiting that have not ended
    std::vector<std::exception_ptr> Failures;

    void Run(size_t band) {
        const int64_t begin = First + int64_t(band) * Step;
        ClearUpperVectorState();  // whatever the caller or this worker's previous band left
        try {
            (*Work)(int(begin), int(std::min(Last, begin + Step)));
        } catch (...) {
            Failures[band] = std::current_exception();
        }
    }
};

// The workers live from the first call that needs them to the end of the program, asleep between
// calls: starting threads for every drawing costs more than a window-sized band takes to draw. A
// band waits in the queue until a worker or the caller's thread (which takes what is left once its
// own band is done) takes it, so a call ends even when no thread could be started, and bands of
// several callers (the thumbnail workers, nested bands) share the workers without waiting on each other.
class TBandPool {
  public:
    ~TBandPool() {
        {
            const std::lock_guard<std::mutex> hold(FLock);
            FStopping = true;
        }
        FQueued.notify_all();
        for (std::thread& worker : FWorkers) worker.join();
    }

    void Run(TBandJob& job) {
        std::unique_lock<std::mutex> hold(FLock);
        Grow(job.Bands - 1);
        FJobs.push_back(&job);
        hold.unlock();
        FQueued.notify_all();
        job.Run(0);
        hold.lock();
        --job.Running;
        for (size_t band; (band = Take(job)) != kNone;) {
            hold.unlock();
            job.Run(band);
            hold.lock();
            --job.Running;
        }
        FEnded.wait(hold, [&job] { return job.Running == 0; });
    }

  private:
    static constexpr size_t kNone = SIZE_MAX;
    // More workers than this would only wait for processors; the callers ask for far fewer.
    static constexpr size_t kMaxWorkers = 31;

    // Called with the lock held.
    void Grow(size_t wanted) {
        wanted = std::min(wanted, kMaxWorkers);
        while (FWorkers.size() < wanted) {
            try {
                FWorkers.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                return;  // no thread to be had: the queued bands are still done, by fewer threads
            }
        }
    }

    // The next band of the job, taken off the queue with its last band; called with the lock held.
    size_t Take(TBandJob& job) {
        if (job.Next == job.Bands) return kNone;
        const size_t band = job.Next++;
        if (job.Next == job.Bands) FJobs.erase(std::find(FJobs.begin(), FJobs.end(), &job));
        return band;
    }

    void Serve() {
        std::unique_lock<std::mutex> hold(FLock);
        for (;;) {
            FQueued.wait(hold, [this] { return FStopping || !FJobs.empty(); });
            if (FStopping) return;
            TBandJob& job = *FJobs.front();
            const size_t band = Take(job);
            hold.unlock();
            job.Run(band);
            hold.lock();
            // Notified under the lock: the caller may free the job as soon as it sees the count at 0.
            if (--job.Running == 0) FEnded.notify_all();
        }
    }

    std::mutex FLock;
    std::condition_variable FQueued, FEnded;
    std::deque<TBandJob*> FJobs;  // jobs with bands not yet taken, oldest first
    std::vector<std::thread> FWorkers;
    bool FStopping = false;
};

TBandPool& Pool() {
    static TBandPool pool;
    return pool;
}

}  // namespace

void RunBands(int first, int last, int length, const std::function<void(int, int)>& work) {
    if (last <= first) return;
    const int64_t step = std::max(length, 1);
    const size_t bands = size_t((int64_t(last) - first + step - 1) / step);
    if (bands == 1) {
        ClearUpperVectorState();
        work(first, last);
        return;
    }
    TBandJob job(work, first, last, step, bands);
    Pool().Run(job);
    for (const std::exception_ptr& failure : job.Failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace plat
