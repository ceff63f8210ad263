/*
 * Checks TSharedLibrary against a shared library the build puts beside the tests. Symbol gives
 * null when nothing is loaded, after Free, and for a name the library lacks. A move hands the
 * loaded library to the new object. Load returns false, leaving nothing loaded, for a missing file
 * and for a file that is not a library.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The text-conversion library the build puts beside the program.
std::string StrconvPath() { return std::string(ORVELLE_BIN_DIR) + "/libstrconv.so"; }

}  // namespace

TEST(SharedLibrary, FindsEntryPointsWhileLoaded) {
    plat::TSharedLibrary library;
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.Symbol("StrConv_UTF8ToUnicode"), nullptr);
    ASSERT_TRUE(library.Load(StrconvPath()));
    EXPECT_NE(library.Symbol("StrConv_UTF8ToUnicode"), nullptr);
    EXPECT_EQ(library.Symbol("StrConv_NoSuchFunction"), nullptr);

    // The library goes with its owner: a moved-from object holds nothing.
    plat::TSharedLibrary moved = std::move(library);
    EXPECT_FALSE(library.Loaded());
    EXPECT_TRUE(moved.Loaded());
    moved.Free();
    EXPECT_FALSE(moved.Loaded());
    EXPECT_EQ(moved.Symbol("StrConv_UTF8ToUnicode"), nullptr);
}

TEST(SharedLibrary, AMissingOrForeignFileDoesNotLoad) {
    plat::TSharedLibrary library;
    EXPECT_FALSE(library.Load(std::string(ORVELLE_BIN_DIR) + "/no-such-library.so"));
    // A JPEG from the test data is a file that exists but is not a shared library.
    EXPECT_FALSE(library.Load(std::string(ORVELLE_TEST_DATA_DIR) + "/image/baseline.jpg"));
    EXPECT_FALSE(library.Loaded());
}
