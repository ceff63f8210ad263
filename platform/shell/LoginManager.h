#pragma once
// Ending the user's session or the machine's run through the login manager (systemd-logind's
// org.freedesktop.login1 on the system bus), which stands where the toolkit's ExitWindowsEx did.
// The system's policy decides: a request the policy refuses is not made, and a request the login
// manager answers with an error (not authorised, not there, no answer) counts as refused.
#include <string>

namespace plat {

enum class SessionEnd {
    LogOff,    // terminate the user's session (the one this process runs in)
    PowerOff,  // switch the machine off
    Reboot,    // restart the machine
};

// True when the login manager accepted the request.
bool RequestSessionEnd(SessionEnd request);

// Test seam: while one exists, requests go to the login manager on the bus at address (a private
// bus started by the test) instead of the system bus.
class LoginManagerBus {
  public:
    explicit LoginManagerBus(const std::string& address);
    ~LoginManagerBus();
    LoginManagerBus(const LoginManagerBus&) = delete;
    LoginManagerBus& operator=(const LoginManagerBus&) = delete;
};

}  // namespace plat
