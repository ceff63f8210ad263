// The byte streams: the memory stream's growth, bounds and borrowing, and the file stream's answers.
#include "image/PxFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A default-built memory stream has no buffer until Open, so every call here answers as a failure:
// no bytes written, -1 for position, size and error, and end of stream reported.
TEST(PxMemFile, WritesNothingUntilOpened) {
    PxMemFile f;
    const char data[10] = "abcdefghi";
    EXPECT_EQ(f.Write(data, 1, 10), 0u);
    EXPECT_FALSE(f.PutC('x'));
    EXPECT_EQ(f.Tell(), -1);
    EXPECT_EQ(f.Size(), -1);
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Error(), -1);
    EXPECT_FALSE(f.Flush());
    EXPECT_FALSE(f.Seek(0, 0));
}

TEST(PxMemFile, GrowsInSixtyFourKibSteps) {
    PxMemFile f;
    ASSERT_TRUE(f.Open());
    // Open on a stream that is already open fails.
    EXPECT_FALSE(f.Open());
    const char data[10] = "abcdefghi";
    EXPECT_EQ(f.Write(data, 1, 10), 10u);
    // Ten bytes take one 64 KiB step; a write of exactly 65536 bytes below ends with 131072 of
    // capacity.
    EXPECT_EQ(f.Capacity(), 65536);
    EXPECT_EQ(f.Size(), 10);

    PxMemFile g;
    ASSERT_TRUE(g.Open());
    std::vector<uint8_t> block(65536, 7);
    EXPECT_EQ(g.Write(block.data(), 65536, 1), 1u);
    EXPECT_EQ(g.Capacity(), 131072);
}

TEST(PxMemFile, SeekClampsBelowZeroAndRefusesBadOrigins) {
    uint8_t data[4] = {1, 2, 3, 4};
    PxMemFile f(data, 4);
    // A negative offset from the start lands on 0 instead of failing; origin 3 is refused, and
    // origin 2 counts from the end, so -1 reads the last byte.
    EXPECT_TRUE(f.Seek(-5, 0));
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_FALSE(f.Seek(5, 3));
    EXPECT_TRUE(f.Seek(-1, 2));
    EXPECT_EQ(f.GetC(), 4);
    EXPECT_EQ(f.GetC(), -1);
    // An offset of 2^31 does not fit the stream's 32-bit size and is refused.
    EXPECT_FALSE(f.Seek(int64_t{1} << 31, 0));
}

TEST(PxMemFile, ReadCountsWholeItems) {
    uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    PxMemFile f(data, 10);
    uint8_t out[12] = {};
    // Ten bytes hold two whole 4-byte items, so 2 comes back, yet all ten bytes are copied and the
    // position reaches 10.
    EXPECT_EQ(f.Read(out, 4, 3), 2u);
    EXPECT_EQ(out[9], 9);
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_EQ(f.Read(out, 1, 1), 0u);
    // SIZE_MAX times 2 overflows as a byte count.
    EXPECT_EQ(f.Read(out, SIZE_MAX, 2), 0u);  // a byte count that overflows reads nothing
}

TEST(PxMemFile, GetSNeedsANewlineOrRoom) {
    uint8_t ab[2] = {'a', 'b'};
    PxMemFile f(ab, 2);
    char line[8];
    // "ab" has no newline and fits in the buffer, so nothing is returned.
    EXPECT_EQ(f.GetS(line, 8), nullptr);

    uint8_t text[6] = {'x', '\n', 'y', 'z', 'w', '\n'};
    PxMemFile g(text, 6);
    ASSERT_EQ(g.GetS(line, 8), line);
    EXPECT_STREQ(line, "x\n");
    // A size of 3 leaves room for two characters and the terminator: "yz".
    ASSERT_EQ(g.GetS(line, 3), line);
    EXPECT_STREQ(line, "yz");
    EXPECT_EQ(g.GetS(line, 0), nullptr);
}

TEST(PxMemFile, BorrowedBufferIsCopiedNotReallocated) {
    // A buffer on the stack: reallocating it would corrupt the heap.
    uint8_t stackBuffer[4] = {1, 2, 3, 4};
    PxMemFile f(stackBuffer, 4);
    ASSERT_TRUE(f.Seek(2, 0));
    const uint8_t more[4] = {9, 9, 9, 9};
    // Writing four bytes at offset 2 of a 4-byte borrowed buffer needs six, so the data moves to a
    // buffer of the stream's own.
    EXPECT_EQ(f.Write(more, 1, 4), 4u);
    EXPECT_EQ(f.Size(), 6);
    EXPECT_EQ(stackBuffer[2], 3);  // the caller's buffer is left as it was
    const uint8_t* own = f.GetBuffer(false);
    EXPECT_NE(own, stackBuffer);
    EXPECT_EQ(own[1], 2);
    EXPECT_EQ(own[5], 9);
}

TEST(PxMemFile, WritingWithinABorrowedBufferWritesIntoIt) {
    uint8_t buffer[4] = {1, 2, 3, 4};
    PxMemFile f(buffer, 4);
    EXPECT_TRUE(f.PutC(7));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(f.Size(), 4);  // a borrowed buffer stays in place
}

TEST(PxMemFile, GapAfterSeekingPastTheEndIsZeroed) {
    PxMemFile f;
    ASSERT_TRUE(f.Open());
    const uint8_t one = 0xAB;
    f.Write(&one, 1, 1);
    ASSERT_TRUE(f.Seek(1000, 0));
    // After seeking past the end, Error reports 1.
    EXPECT_EQ(f.Error(), 1);
    ASSERT_TRUE(f.PutC(0xCD));
    EXPECT_EQ(f.Size(), 1001);
    const uint8_t* data = f.GetBuffer(false);
    for (int i = 1; i < 1000; ++i) ASSERT_EQ(data[i], 0) << i;
    EXPECT_EQ(data[1000], 0xCD);
}

TEST(PxMemFile, RefusesGrowthPastTwoGigabytes) {
    PxMemFile f;
    ASSERT_TRUE(f.Open());
    // 0x7FFFFFF0 plus 32 bytes passes 2^31 - 1, so the write stores nothing and the size stays 0.
    ASSERT_TRUE(f.Seek(0x7FFFFFF0, 0));
    const uint8_t data[32] = {};
    EXPECT_EQ(f.Write(data, 1, 32), 0u);
    EXPECT_EQ(f.Size(), 0);
}

TEST(PxMemFile, DetachedBufferBelongsToTheCaller) {
    PxBytes taken;
    {
        PxMemFile f;
        ASSERT_TRUE(f.Open());
        f.Write("hello", 1, 5);
        // GetBuffer(true) gives the buffer to the caller, and it is read here after the stream is
        // destroyed.
        taken.reset(f.GetBuffer(true));
    }
    EXPECT_EQ(std::memcmp(taken.get(), "hello", 5), 0);
}

TEST(PxIOFile, NullStreamAnswers) {
    PxIOFile f(nullptr);
    char buffer[4];
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(f.Read(buffer, 1, 4), 0u);
    EXPECT_EQ(f.Write(buffer, 1, 4), 0u);
    EXPECT_FALSE(f.Seek(0, 0));
    // A null stream gives a position of 0 but a size of -1.
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_EQ(f.Size(), -1);
    EXPECT_FALSE(f.Flush());
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Error(), -1);
    EXPECT_FALSE(f.PutC('a'));
    EXPECT_EQ(f.GetC(), -1);
    EXPECT_EQ(f.GetS(buffer, 4), nullptr);
    int value = 0;
    EXPECT_EQ(f.Scanf("%d", &value), -1);
}

TEST(PxIOFile, MapsOntoTheCStream) {
    FILE* raw = std::tmpfile();
    ASSERT_NE(raw, nullptr);
    {
        PxIOFile f(raw);
        EXPECT_EQ(f.Write("12 ab\n", 1, 6), 6u);
        EXPECT_TRUE(f.PutC('z'));
        EXPECT_EQ(f.Size(), 7);
        EXPECT_TRUE(f.Seek(0, 0));
        int value = 0;
        EXPECT_EQ(f.Scanf("%d", &value), 1);
        EXPECT_EQ(value, 12);
        EXPECT_EQ(f.GetC(), ' ');
        char line[8];
        EXPECT_STREQ(f.GetS(line, 8), "ab\n");
        // "12", the space and "ab\n" make six bytes read.
        EXPECT_EQ(f.Tell(), 6);
        EXPECT_TRUE(f.Close());  // never closes a stream it was given
    }
    // The stream is still open after the wrapper is gone, and reading resumes at offset 6, where
    // 'z' is.
    EXPECT_EQ(std::fgetc(raw), 'z');
    std::fclose(raw);
}
