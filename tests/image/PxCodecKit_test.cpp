// The codecs' kit: picture sizes weighed against the memory cap without overflow, the declared size
// weighed against the bytes a stream still holds, and the one catch that turns a failure into LastError.
#include "image/PxCodecKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/PxFile.h"
#include "image/PxImage.h"

namespace {

TEST(PxCodecKit, MemoryCapHoldsWhereThirtyTwoBitProductsWrap) {
    struct Case {
        uint32_t width, height, bits;
        bool fits;
    };
    const Case kCases[] = {
        {1, 1, 1, true},
        {16384, 4096, 32, true},            // exactly the cap
        {16384, 4097, 32, false},           // one row more
        {65536, 65536, 8, false},           // 2^32: 0 in 32 bits
        {1, 0x80000000u, 1, false},         // 4-byte rows x 2^31 wraps to 0 in 32 bits
        {0xFFFFFFFFu, 0xFFFFFFFFu, 32, false},  // beyond 64 bits as a plain product
        {0, 10, 8, false},
        {10, 0, 8, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        EXPECT_EQ(pxkit::FitsMemoryCap(c.width, c.height, c.bits), c.fits);
    }
}

TEST(PxCodecKit, DeclaredSizeIsWeighedAgainstTheBytesLeft) {
    std::vector<uint8_t> bytes(100);
    PxMemFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(file.Seek(40, 0));
    PxImage image;
    EXPECT_TRUE(pxkit::Guarded(image, [&] { pxkit::RequireBytesLeft(&file, 60, "short"); }));
    EXPECT_FALSE(pxkit::Guarded(image, [&] { pxkit::RequireBytesLeft(&file, 61, "short"); }));
    EXPECT_STREQ(image.GetLastErrorText(), "short");
}

TEST(PxCodecKit, FailureWithoutTextKeepsTheTextAlreadyWritten) {
    PxImage image;
    image.SetLastError("from Create");
    EXPECT_FALSE(pxkit::Guarded(image, [] { pxkit::Fail(""); }));
    EXPECT_STREQ(image.GetLastErrorText(), "from Create");
}

TEST(PxCodecKit, ShortReadFailsWithTheCodecsText) {
    const uint8_t data[3] = {1, 2, 3};
    std::vector<uint8_t> bytes(data, data + 3);
    PxMemFile file(bytes.data(), 3);
    PxImage image;
    uint8_t buffer[4];
    EXPECT_FALSE(pxkit::Guarded(image, [&] { pxkit::ReadOrFail(&file, buffer, 4, "cut"); }));
    EXPECT_STREQ(image.GetLastErrorText(), "cut");
}

TEST(PxCodecKit, ByteOrders) {
    const uint8_t p[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(pxkit::Le16(p), 0x3412);
    EXPECT_EQ(pxkit::Le32(p), 0x78563412u);
    EXPECT_EQ(pxkit::Be16(p), 0x1234);
    EXPECT_EQ(pxkit::Be32(p), 0x12345678u);
}

}  // namespace
