#pragma once
// Blocking work started from the user-interface thread while window messages keep flowing: the
// work runs on a worker thread and the calling thread runs a local event loop until it has ended,
// so windows repaint and progress shows meanwhile. The work gets a cancel flag to look at.
#include <atomic>
#include <functional>
#include <memory>

namespace plat {

using TFlowWork = std::function<void(const std::atomic<bool>& cancel)>;

// Runs work and returns when it has ended. True when it ended by itself; false when the
// application quit meanwhile (which ends every running loop): then the cancel flag was set and the
// work was still waited for, so nothing it uses is freed under it. Without an application, or off
// its thread, the work simply runs on the calling thread.
bool RunWhileMessagesFlow(const TFlowWork& work);

// One worker thread kept for a series of works, each run as RunWhileMessagesFlow runs it: a
// client that makes many short blocking calls (an FTP session) hands them all to the same thread
// instead of starting one per call, which on a machine whose processors are all busy waits for a
// processor at every start. The thread starts with the first work and ends with the object.
class TMessageFlowWorker {
  public:
    TMessageFlowWorker();
    ~TMessageFlowWorker();
    TMessageFlowWorker(const TMessageFlowWorker&) = delete;
    TMessageFlowWorker& operator=(const TMessageFlowWorker&) = delete;

    bool Run(const TFlowWork& work);

  private:
    struct TThread;
    std::unique_ptr<TThread> FThread;
};

}  // namespace plat
