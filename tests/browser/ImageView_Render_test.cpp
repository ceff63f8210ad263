// The grid rendered to a picture for people to look at, with the checks a look would make.
#include <gtest/gtest.h>

#include "ImageViewTestHost.h"
#include "support/Render.h"

using namespace imageviewtest;

TEST(ImageViewRender, GridOfTwelveWithTwoTickedAndOneSelected) {
    std::unique_ptr<plat::TForm> window = MakeGridWindow();
    const QImage picture = testsupport::Render(*window);
    testsupport::SaveRender(picture, "ImageView_grid");

    auto* view = window->findChild<TImageView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCount(), 12u);
    EXPECT_EQ(view->Columns, 4u);
    EXPECT_EQ(view->Rows, 3u);
    EXPECT_EQ(view->GetCheckedCount(), 2u);
    for (unsigned i = 0; i < view->GetCount(); ++i) {
        SCOPED_TRACE(i);
        plat::TRect r;
        view->GetItem(i)->GetBounds(r);
        const plat::TColor frame = i == 5 ? 0xFF0000 : 0x808080;
        EXPECT_EQ(testsupport::PixelAt(picture, r.Left, r.Top), frame);
        EXPECT_EQ(testsupport::PixelAt(picture, r.Right - 1, r.Bottom - 1), frame);
        // The picture inside the rings is not blank.
        const QImage inside = picture.copy(r.Left + 2, r.Top + 2, 68, 68);
        EXPECT_GT(inside.convertToFormat(QImage::Format_Indexed8).colorCount(), 8);
    }
}
