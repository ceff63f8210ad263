// Exits 0 when the toolkit, started where no session bus is named, names the one a user session
// keeps (so libdbus never forks the program to start one, see platform/Application.cpp), and leaves
// a bus already named alone; 1 otherwise. The test runs it with DBUS_SESSION_BUS_ADDRESS empty and
// without XDG_RUNTIME_DIR, then with an address set.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Application.h"

int main(int argc, char** argv) {
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string given = before ? before : "";
    const plat::TToolkitScope toolkit(argc, argv);
    const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string expected =
        given.empty() ? "unix:path=/run/user/" + std::to_string(getuid()) + "/bus" : given;
    std::printf("session bus address: '%s' (expected '%s')\n", after ? after : "", expected.c_str());
    return after && expected == after ? 0 : 1;
}
