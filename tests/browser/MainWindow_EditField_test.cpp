// The edit field's handlers that no control of the layout calls.
#include <gtest/gtest.h>

#include "browser/MainWindow.h"
#include "platform/SystemMetrics.h"

TEST(MainWindowEditField, SplitterAcceptsTwoHundredPixelsAtOneHundredTwentyPerInchScaled) {
    struct Case {
        int ppi, newSize;
        bool accepted;
    };
    // The lowest size accepted scales with the pixels per inch: 160 at 96, 200 at 120 and 240 at
    // 144, while one pixel less is refused.
    const Case cases[] = {
        {120, 200, true}, {120, 199, false}, {120, 900, true},  {96, 160, true},
        {96, 159, false}, {144, 240, true},  {144, 239, false},
    };
    TMainWnd window(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ppi) + " ppi, " + std::to_string(c.newSize));
        plat::SystemMetricsOverride metrics(c.ppi, 17);
        int newSize = c.newSize;
        // Starts opposite to the expected answer, so the check passes only if SplitterCanResize
        // writes the flag itself.
        bool accept = !c.accepted;
        window.SplitterCanResize(&window, newSize, accept);
        EXPECT_EQ(accept, c.accepted);
        EXPECT_EQ(newSize, c.newSize);  // only judged, never changed
    }
}
