// Starts the component library's application object the way the program does, prints what its
// previous-instance check saw ("<IsPrevRunning> <PreviouseAppWin> <own process id>"), and holds
// it until a line (or the end) arrives on standard input. The instance tests run two of these.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/shell/InstanceMapping.h"
#include "shell/KitApplication.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const TKitApplicationScope componentLibrary;
    std::printf("%d %u %u\n", KitApplication()->IsPrevRunning() ? 1 : 0, KitApplication()->PreviouseAppWin(),
                plat::CurrentProcessId());
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
