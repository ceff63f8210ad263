#include "platform/MessageFlow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/VectorState.h"

namespace plat {

// The thread waits for a work, runs it, marks it ended and ends the caller's loop; the caller
// waits in its loop, or, when the application quit meanwhile, on the mutex until the work has ended.
struct TMessageFlowWorker::TThread {
    std::mutex Mutex;
    std::condition_variable Changed;
    const TFlowWork* Work = nullptr;  // handed over, not yet ended
    QEventLoop* Loop = nullptr;       // the caller's loop, while it waits
    bool Ended = false;
    bool Stopping = false;
    std::atomic<bool> Cancel{false};
    std::thread Thread{[this] { Serve(); }};

    ~TThread() {
        {
            const std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Changed.notify_all();
        Thread.join();
    }

    void Serve() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Changed.wait(lock, [this] { return Work || Stopping; });
            if (!Work) return;
            const TFlowWork& work = *Work;
            lock.unlock();
            // Neither the state of the thread that started this one nor what the previous work left.
            ClearUpperVectorState();
            work(Cancel);
            lock.lock();
            Work = nullptr;
            Ended = true;
            // Posted under the mutex: the caller cannot leave and free its loop before this.
            QMetaObject::invokeMethod(
                Loop, [loop = Loop] { loop->quit(); }, Qt::QueuedConnection);
            Changed.notify_all();
        }
    }

    bool Run(const TFlowWork& work) {
        QEventLoop loop;
        {
            const std::lock_guard lock(Mutex);
            Work = &work;
            Loop = &loop;
            Ended = false;
            Cancel = false;
        }
        Changed.notify_all();
        // Ends when the thread's quit arrives, or earlier when the application quits.
        loop.exec();
        std::unique_lock lock(Mutex);
        const bool ended = Ended;
        if (!ended) {
            Cancel.store(true, std::memory_order_release);
            Changed.wait(lock, [this] { return Ended; });
        }
        Loop = nullptr;
        return ended;
    }
};

TMessageFlowWorker::TMessageFlowWorker() = default;

TMessageFlowWorker::~TMessageFlowWorker() = default;

bool TMessageFlowWorker::Run(const TFlowWork& work) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        const std::atomic<bool> cancel{false};
        work(cancel);
        return true;
    }
    if (!FThread) FThread = std::make_unique<TThread>();
    return FThread->Run(work);
}

bool RunWhileMessagesFlow(const TFlowWork& work) { return TMessageFlowWorker().Run(work); }

}  // namespace plat
