// Exits 0 when, after the toolkit has started, the upper halves of the vector registers are clear
// on the thread that started it and on a thread started afterwards; 1 when they are in use; 77
// (skipped) where the processor cannot report the state. They are put in use first, so that the
// check shows the clearing on any machine, whether or not its toolkit leaves them so itself.
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/Application.h"
#include "platform/VectorState.h"
#include "tests/support/DirtyVectorState.h"

int main(int argc, char** argv) {
    if (!DirtyUpperVectorState()) return 77;
    const plat::TToolkitScope toolkit(argc, argv);
    const std::optional<bool> onMain = plat::UpperVectorStateInUse();
    std::optional<bool> onLater;
    std::thread([&] { onLater = plat::UpperVectorStateInUse(); }).join();
    std::printf("upper halves in use after the toolkit started: main thread %d, a later thread %d\n",
                int(onMain.value_or(true)), int(onLater.value_or(true)));
    return onMain == std::optional<bool>(false) && onLater == std::optional<bool>(false) ? 0 : 1;
}
