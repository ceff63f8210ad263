// Every test executable runs inside the program's toolkit (one QApplication, made as the program
// makes it), so that windows and controls can be created, shown off-screen and rendered to pictures,
// and the events they get are delivered as in the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    const plat::TToolkitScope toolkit(argc, argv);
    return RUN_ALL_TESTS();
}
