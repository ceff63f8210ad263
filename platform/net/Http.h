#pragma once
// HTTP GET as the program's two web-service calls need it, over libcurl:
// - a plain GET: no proxy (the environment's proxy variables are ignored), no redirect followed,
//   no compression asked for, http and https only;
// - a status outside 2xx (a 3xx included) is a failure whose text is the status line as the
//   server sent it ("HTTP/1.1 404 Not Found"); other failures carry libcurl's message;
// - the body is bounded: a longer one ends the transfer as TooLarge, never fills memory;
// - connecting gives up after 120 s, and a transfer that moves less than one byte a second for
//   120 s ends with a failure, so a stalled server never holds a caller for ever.
#include <atomic>
#include <cstddef>
#include <string>

namespace plat {

enum class THttpResult { Ok, Failed, TooLarge, Cancelled };

struct THttpAnswer {
    THttpResult Result = THttpResult::Failed;
    std::string Body;       // the body of a 2xx answer
    std::string ErrorText;  // why it failed
};

// On the calling thread. The cancel flag, when given, is looked at about once a second, also while
// the server is silent, and ends the transfer as Cancelled.
THttpAnswer HttpGet(const std::string& url, std::size_t maxBody, const std::atomic<bool>* cancel = nullptr);

// From the user-interface thread: the transfer runs on a worker thread while window messages keep
// flowing, and the call returns when it has ended. When the application quits meanwhile, the
// transfer is cancelled and the worker joined before the call returns.
THttpAnswer HttpGetWhileMessagesFlow(const std::string& url, std::size_t maxBody);

// Test seam: the two time limits, in seconds, while this object lives.
class ScopedHttpTimeoutsForTest {
  public:
    ScopedHttpTimeoutsForTest(long connectSeconds, long lowSpeedSeconds);
    ~ScopedHttpTimeoutsForTest();
    ScopedHttpTimeoutsForTest(const ScopedHttpTimeoutsForTest&) = delete;
    ScopedHttpTimeoutsForTest& operator=(const ScopedHttpTimeoutsForTest&) = delete;

  private:
    long FConnect;
    long FLowSpeed;
};

}  // namespace plat
