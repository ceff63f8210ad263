#pragma once
// Blocking work started from the user-interface thread while window messages keep flowing: the
// work runs on a worker thread and the calling thread runs a local event loop until it has ended,
// so windows repaint and progress shows meanwhile. The work gets a cancel flag to look at.
#include <atomic>
#include <functional>

namespace plat {

// Runs work and returns when it has ended. True when it ended by itself; false when the
// application quit meanwhile (which ends every running loop): then the cancel flag was set and the
// work was still waited for, so nothing it uses is freed under it. Without an application, or off
// its thread, the work simply runs on the calling thread.
bool RunWhileMessagesFlow(const std::function<void(const std::atomic<bool>& cancel)>& work);

}  // namespace plat
