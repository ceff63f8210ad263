/*
 * Checks that Initialize runs InitProc once and applies its hint pause to a Fusion-based proxy
 * style.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

TEST(Application, InitializeRunsTheInitProcWithFusionAndTheHintPause) {
    plat::TApplication* app = plat::Application();
    int calls = 0;
    app->InitProc = [&] {
        ++calls;
        app->SetHintPause(250);
    };
    app->Initialize();
    // The lambda captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    app->InitProc = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name().toLower(), "fusion");
}
