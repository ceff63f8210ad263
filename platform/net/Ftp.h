#pragma once
// The FTP client of the order upload, over libcurl, with the calls the upload makes in its order:
// set Host, Username, Password; Connect; ChangeDir / MakeDir / ChangeDirUp; Put a file or bytes
// from memory; Quit. Every call throws plat::Exception with a message when it fails.
//
// - One control connection per session, passive mode (PASV, IPv4), binary transfers, no proxy.
//   curl is never let change directories by itself: MKD, CWD and CDUP go out as the caller's own
//   commands and a stored file is named relative to the directory the caller changed to.
// - A connection that drops in the middle of a session is an error. The client never opens a
//   second control connection: a silent new login would land in the account's home directory and
//   store the next file there.
// - Every stored file is checked: the bytes sent must be the file's size, and when the server
//   answers SIZE, its answer too.
// - Connecting gives up after 120 s; a server that does not answer a command for 120 s, or a
//   transfer that moves less than one byte a second for 120 s, ends the call with a failure.
// - The password goes to the server in PASS only: never into a URL, a message or a log.
// - The host may carry a port ("127.0.0.1:2121"); otherwise Port is used.
// - Each call runs on the client's one worker thread while window messages keep flowing
//   (platform/MessageFlow.h); the thread is kept from the first call to the client's end.
// - Quit ends the session; whatever the server answers to QUIT is ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/MessageFlow.h"

namespace plat {

class TFtpClient {
  public:
    TFtpClient();
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    std::string Host;
    int Port = 21;
    std::string Username;
    std::string Password;

    void Connect();
    void ChangeDir(const std::string& directory);
    void MakeDir(const std::string& directory);
    void ChangeDirUp();
    // Stores the file under the name in the current directory; an existing file is replaced.
    void Put(const std::string& sourcePath, const std::string& destName);
    void Put(std::string_view bytes, const std::string& destName);
    void Quit();

    // A session is open and no call has lost its control connection. After a failed call the
    // session may be gone (curl closes the connection after most refusals): calls then fail.
    bool Connected() const;
    void Disconnect();
    // The last Connect failed because the server refused the account (reply 530).
    bool LoginDenied() const { return FLoginDenied; }

  private:
    struct TSession;
    TMessageFlowWorker FWorker;  // runs every call of the session and its clean-up
    std::unique_ptr<TSession> FSession;
    bool FLoginDenied = false;

    void CheckConnected() const;
    void Command(const std::string& command);
    void Store(const std::string& destName);
    void End();
    void CleanUp(std::unique_ptr<TSession> session);
};

// Test seam: the three time limits, in seconds, for every call that starts while this object lives.
class ScopedFtpTimeoutsForTest {
  public:
    ScopedFtpTimeoutsForTest(long connectSeconds, long responseSeconds, long lowSpeedSeconds);
    ~ScopedFtpTimeoutsForTest();
    ScopedFtpTimeoutsForTest(const ScopedFtpTimeoutsForTest&) = delete;
    ScopedFtpTimeoutsForTest& operator=(const ScopedFtpTimeoutsForTest&) = delete;

  private:
    long FConnect;
    long FResponse;
    long FLowSpeed;
};

}  // namespace plat
