// The edit field's arithmetic: layout, zoom steps, pointer conversions and the crop frame.
#include "browser/EditField.h"

#include <gtest/gtest.h>

#include "app/PhotoInfo.h"
#include "browser/FormatsForm.h"

namespace {

bool operator==(const TFieldPlace& a, const TFieldPlace& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

void ExpectRect(const TRect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Top, top);
    EXPECT_EQ(r.Right, right);
    EXPECT_EQ(r.Bottom, bottom);
}

}  // namespace

TEST(EditField, FitShrinksNeverEnlargesAndCentres) {
    struct Case {
        int photoW, photoH, clientW, clientH;
        TFieldPlace place;
        const char* label;
    };
    const Case cases[] = {
        {3000, 2000, 700, 500, {0, 17, 699, 466}, "23%"},
        {400, 300, 700, 500, {150, 100, 399, 299}, "100%"},  // small photos keep their size
        {2000, 3000, 700, 500, {184, 0, 332, 499}, "17%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.photoW) + "x" + std::to_string(c.photoH));
        const TFieldPlace place = FitField(c.photoW, c.photoH, c.clientW, c.clientH);
        EXPECT_TRUE(place == c.place)
            << place.Left << "," << place.Top << " " << place.Width << "x" << place.Height;
        EXPECT_EQ(ScaleText(place.Width, c.photoW), c.label);
    }
}

TEST(EditField, AtOneHundredPercentTheFieldIsOnePixelLargerThanThePhoto) {
    const TFieldPlace place = ZoomField(3000, 2000, 700, 500, 100);
    EXPECT_EQ(place.Width, 3001);
    EXPECT_EQ(place.Height, 2001);
    EXPECT_EQ(place.Left, 0);
    EXPECT_EQ(place.Top, 0);
    EXPECT_EQ(ScaleText(place.Width, 3000), "100%");
    // A zoomed field smaller than the view is centred.
    const TFieldPlace small = ZoomField(400, 300, 700, 500, 50);
    EXPECT_TRUE((small == TFieldPlace{250, 175, 200, 150}));
}

TEST(EditField, ZoomStepsFromFittedScaleAndLimits) {
    // A fitted scale of 0.537: in gives 60 %, out gives 40 %.
    EXPECT_EQ(ZoomFromFitted(537, 1000, true), 60);
    EXPECT_EQ(ZoomFromFitted(537, 1000, false), 40);
    // 3000 x 2000 fitted into 700 x 500 (23 %): in 30 %, out 10 %, never below 10 %.
    EXPECT_EQ(ZoomFromFitted(699, 3000, true), 30);
    EXPECT_EQ(ZoomFromFitted(699, 3000, false), 10);
    EXPECT_EQ(ZoomFromFitted(100, 3000, false), 10);
    EXPECT_TRUE(CanZoom(0, true));
    EXPECT_TRUE(CanZoom(0, false));
    EXPECT_FALSE(CanZoom(500, true));
    EXPECT_TRUE(CanZoom(490, true));
    EXPECT_FALSE(CanZoom(10, false));
    EXPECT_TRUE(CanZoom(20, false));
}

TEST(EditField, ScalePointKeepsThePointUnderTheSameSpot) {
    const TPoint p = ScalePoint(350, 250, 100, 110);
    EXPECT_EQ(p.x, 385);
    EXPECT_EQ(p.y, 275);
    const TPoint q = ViewToImage(100, 50, FieldScale(3000, 699));
    EXPECT_EQ(q.x, 429);  // 100 x 4.2918 + 0.5
    EXPECT_EQ(q.y, 215);
}

// For every print format and gift, in both orientations of the photo and on a photo larger than
// the product's area times 100 pixels, the frame has the product's proportions (to the pixel), is
// as large as the photo allows (it meets both sides of one axis) and lies centred inside the photo.
TEST(EditField, ProductFrameIsTheLargestOfTheProductsProportions) {
    struct Photo {
        int w, h;
    };
    const Photo photos[] = {{3000, 2000}, {2000, 3000}, {8256, 5504}, {640, 480}, {37, 1200}};
    std::vector<ProductCode> codes(kPrintCodes.begin(), kPrintCodes.end());
    codes.insert(codes.end(), kGiftCodes.begin(), kGiftCodes.end());
    for (const Photo& photo : photos) {
        for (ProductCode code : codes) {
            SCOPED_TRACE(std::to_string(photo.w) + "x" + std::to_string(photo.h) + " code " +
                         std::to_string(code));
            const auto frame = ProductFrame(code, photo.w, photo.h);
            ASSERT_TRUE(frame);
            auto [a, b] = GetProductSizeMM(code);
            if (!IsGiftCode(code) && photo.w < photo.h) std::swap(a, b);
            const int w = frame->Right - frame->Left + 1;
            const int h = frame->Bottom - frame->Top + 1;
            EXPECT_GE(frame->Left, 0);
            EXPECT_GE(frame->Top, 0);
            EXPECT_LE(frame->Right, photo.w - 1);
            EXPECT_LE(frame->Bottom, photo.h - 1);
            EXPECT_TRUE(w == photo.w || h == photo.h) << w << "x" << h;
            // Proportions to within the rounding of one side.
            EXPECT_NEAR(double(w) * b, double(h) * a, double(std::max(a, b)));
            // Centred: the slack on both sides differs by at most one pixel.
            EXPECT_LE(std::abs(frame->Left - (photo.w - 1 - frame->Right)), 1);
            EXPECT_LE(std::abs(frame->Top - (photo.h - 1 - frame->Bottom)), 1);
        }
    }
}

TEST(EditField, ProductFrameOrientation) {
    // A portrait photo with 10x15 gets a portrait frame; gift 15 (297 x 210) is landscape anyway.
    const auto print = ProductFrame(1, 2000, 3000);
    ASSERT_TRUE(print);
    EXPECT_LT(print->Right - print->Left, print->Bottom - print->Top);
    const auto gift = ProductFrame(15, 2000, 3000);
    ASSERT_TRUE(gift);
    EXPECT_GT(gift->Right - gift->Left, gift->Bottom - gift->Top);
    // A 45-megapixel photo and the teddy bear (60 x 50 mm): the full height, not 6000 x 5000.
    ExpectRect(*ProductFrame(32, 8256, 5504), 826, 0, 7430, 5503);
}

TEST(EditField, NoFrameForNoChoice) {
    EXPECT_FALSE(ProductFrame(-1, 3000, 2000));
    EXPECT_FALSE(ProductFrame(255, 3000, 2000));
    EXPECT_FALSE(ProductFrame(1, 0, 0));
    EXPECT_FALSE(GiftCut(-1, 3000, 2000));
}

TEST(EditField, GiftCutIsTallOnALandscapePhotoForAPortraitGift) {
    const auto cut = GiftCut(16, 3000, 2000);  // T-shirt 210 x 297
    ASSERT_TRUE(cut);
    const int w = cut->Right - cut->Left + 1, h = cut->Bottom - cut->Top + 1;
    EXPECT_EQ(h, 2000);
    EXPECT_NEAR(double(w) / h, 210.0 / 297.0, 0.001);
    EXPECT_LE(std::abs(cut->Left - (3000 - 1 - cut->Right)), 1);
}

TEST(EditField, HoverCursorsAndPressTargets) {
    const TRect frame{100, 100, 400, 300};
    struct Case {
        TPoint p;
        TFrameCursor cursor;
    };
    const Case cases[] = {
        {{250, 200}, TFrameCursor::Move},     {{250, 100}, TFrameCursor::SizeNS},
        {{250, 300}, TFrameCursor::SizeNS},   {{100, 200}, TFrameCursor::SizeWE},
        {{400, 200}, TFrameCursor::SizeWE},   {{110, 100}, TFrameCursor::SizeNWSE},
        {{390, 100}, TFrameCursor::SizeNESW}, {{110, 300}, TFrameCursor::SizeNESW},
        {{390, 300}, TFrameCursor::SizeNWSE}, {{100, 110}, TFrameCursor::SizeNWSE},
        {{400, 290}, TFrameCursor::SizeNWSE}, {{50, 50}, TFrameCursor::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(FrameCursor(c.p, frame, 1.0), c.cursor);
    }
    EXPECT_TRUE(HitTestFrame({250, 200}, frame, 1.0).Move);
    EXPECT_EQ(HitTestFrame({250, 101}, frame, 1.0).Side, fsTop);
    EXPECT_EQ(HitTestFrame({399, 200}, frame, 1.0).Side, fsRight);
    EXPECT_EQ(HitTestFrame({250, 302}, frame, 1.0).Side, fsBottom);
    EXPECT_EQ(HitTestFrame({98, 200}, frame, 1.0).Side, fsLeft);
    EXPECT_FALSE(HitTestFrame({10, 10}, frame, 1.0).Side);
    EXPECT_FALSE(HitTestFrame({10, 10}, frame, 1.0).Move);
}

TEST(EditField, ResizingStopsAtTheMinimumAndPullsThePointerBack) {
    const TRect frame{100, 100, 400, 300};
    const double s = 2.0;  // min = 20 photo pixels
    // The top side dragged below the bottom: unchanged, pointer back to trunc((300 - 20) / 2).
    const TResizeStep blocked = ResizeFrame(frame, fsTop, TFrameCursor::SizeNS, {250, 295}, s);
    ExpectRect(blocked.Frame, 100, 100, 400, 300);
    ASSERT_TRUE(blocked.PullBack);
    EXPECT_EQ(*blocked.PullBack, 140);
    // Within the limit the side follows the pointer.
    const TResizeStep moved = ResizeFrame(frame, fsTop, TFrameCursor::SizeNS, {250, 150}, s);
    EXPECT_FALSE(moved.PullBack);
    ExpectRect(moved.Frame, 100, 150, 400, 300);
    // A corner dragged past the opposite corner: the adjacent side stops at the minimum too.
    const TResizeStep corner = ResizeFrame(frame, fsTop, TFrameCursor::SizeNWSE, {900, 270}, s);
    ExpectRect(corner.Frame, 380, 270, 400, 300);
    const TResizeStep right = ResizeFrame(frame, fsRight, TFrameCursor::SizeNWSE, {50, 900}, s);
    ASSERT_TRUE(right.PullBack);
    EXPECT_EQ(*right.PullBack, 60);
    const TResizeStep bottom = ResizeFrame(frame, fsBottom, TFrameCursor::SizeNESW, {500, 400}, s);
    ExpectRect(bottom.Frame, 380, 100, 400, 400);
    // The frame is not clamped to the photo while resized; painting clamps it.
    const TResizeStep outside = ResizeFrame(frame, fsRight, TFrameCursor::SizeWE, {5000, 200}, s);
    ExpectRect(outside.Frame, 100, 100, 5000, 300);
    ExpectRect(ClampFrame(outside.Frame, 1000, 800), 100, 100, 1000, 300);
}

TEST(EditField, MovingStopsAtTheEdgesAndReanchors) {
    const TRect atPress{100, 100, 400, 300};  // 300 x 200 in a 1000 x 800 photo
    const TMoveStep inside = MoveFrame(atPress, {550, 450}, {500, 400}, 1000, 800);
    ExpectRect(inside.Frame, 150, 150, 450, 350);
    EXPECT_FALSE(inside.Touches);
    const TMoveStep right = MoveFrame(atPress, {1500, 400}, {500, 400}, 1000, 800);
    ExpectRect(right.Frame, 699, 100, 999, 300);  // photo width - frame width - 1
    EXPECT_TRUE(right.Touches);
    const TMoveStep topLeft = MoveFrame(atPress, {0, 0}, {500, 400}, 1000, 800);
    ExpectRect(topLeft.Frame, 0, 0, 300, 200);
    EXPECT_TRUE(topLeft.Touches);
}

TEST(EditField, DrawnFrameAndRedEyeRect) {
    ExpectRect(DrawnFrame({50, 40}, {10, 20}, 2.0), 20, 40, 100, 80);
    // Band (10, 20)-(30, 50) on a 100-high field at scale 2: rows from the bottom.
    ExpectRect(RedEyeRect({10, 20, 30, 50}, 2.0, 100), 20, 100, 60, 160);
    ExpectRect(SpanRect({30, 5}, {10, 25}), 10, 5, 30, 25);
}
