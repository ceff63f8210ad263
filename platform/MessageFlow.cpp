#include "platform/MessageFlow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <thread>

#include "platform/VectorState.h"

namespace plat {

bool RunWhileMessagesFlow(const std::function<void(const std::atomic<bool>& cancel)>& work) {
    std::atomic<bool> cancel{false};
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        work(cancel);
        return true;
    }
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        ClearUpperVectorState();  // not the state of the thread that started this one
        work(cancel);
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Ends when the worker's quit arrives, or earlier when the application quits.
    loop.exec();
    const bool ended = finished.load(std::memory_order_acquire);
    if (!ended) cancel.store(true, std::memory_order_release);
    worker.join();
    return ended;
}

}  // namespace plat
