/*
 * Tests that ResourceBitmap returns each named picture at its pixel size without alpha, that the
 * end piece equals the start piece mirrored left to right, and that an unknown name throws.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Resources, ArtworkIsFoundByItsNameAtItsSize) {
    struct Case {
        const char* name;
        int w, h;
    };
    for (const Case& c : {Case{"TBEX_BEG", 4, 18}, Case{"TBEX_END", 4, 18}, Case{"TBEX_TMB", 13, 8}}) {
        SCOPED_TRACE(c.name);
        const QImage picture = plat::ResourceBitmap(c.name);
        EXPECT_EQ(picture.size(), QSize(c.w, c.h));
        EXPECT_FALSE(picture.hasAlphaChannel());
    }
    EXPECT_EQ(plat::ResourceBitmap("TBEX_END"), plat::ResourceBitmap("TBEX_BEG").mirrored(true, false));
}

TEST(Resources, UnknownNameThrows) { EXPECT_THROW(plat::ResourceBitmap("NO_SUCH_BITMAP"), std::exception); }
