// Every test executable runs inside one QApplication, so that windows and controls can be
// created, shown off-screen and rendered to pictures.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
