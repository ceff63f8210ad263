#include "browser/ThumbnailLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Fixture(const std::string& name) {
    return std::string(ORVELLE_TEST_DATA_DIR) + "/browser/" + name;
}

}  // namespace

TEST(ThumbnailLoader, PoolHandsBackResultsByIndex) {
    const char* files[] = {"exif_fit.jpg", "plain.jpg",   "not_image.jpg",
                           "tall.jpg",     "missing.jpg", "grey.jpg"};
    ThumbnailLoader loader(3);
    const uint64_t generation = loader.NewGeneration();
    const int n = 24;
    for (int i = 0; i < n; ++i) loader.Submit(ThumbJob{i, generation, Fixture(files[i % 6]), 68, 68});
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<ThumbResult> r = loader.Take(generation, i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Index, i);
        EXPECT_EQ(r->Generation, generation);
        EXPECT_EQ(r->Opened, i % 6 != 4);
        EXPECT_EQ(bool(r->Picture), i % 6 != 4 && i % 6 != 2);
    }
    EXPECT_FALSE(loader.Take(generation, 0));  // taken once only
    EXPECT_FALSE(loader.Take(generation, n));  // never submitted: no wait for ever
}

TEST(ThumbnailLoader, NewGenerationDropsTheOldFolder) {
    ThumbnailLoader loader(2);
    const uint64_t old = loader.NewGeneration();
    for (int i = 0; i < 40; ++i) loader.Submit(ThumbJob{i, old, Fixture("plain.jpg"), 68, 68});
    const uint64_t current = loader.NewGeneration();
    EXPECT_GT(current, old);
    EXPECT_FALSE(loader.Take(old, 0));
    loader.Submit(ThumbJob{0, old, Fixture("plain.jpg"), 68, 68});  // a late job of the old folder
    EXPECT_FALSE(loader.Take(current, 0));
    loader.Submit(ThumbJob{0, current, Fixture("tall.jpg"), 68, 68});
    std::unique_ptr<ThumbResult> r = loader.Take(current, 0);
    ASSERT_TRUE(r && r->Picture);
    EXPECT_EQ(r->ImageHeight, 300);
}

TEST(ThumbnailLoader, GoesAwayWithJobsQueued) {
    auto loader = std::make_unique<ThumbnailLoader>(4);
    const uint64_t generation = loader->NewGeneration();
    for (int i = 0; i < 100; ++i)
        loader->Submit(ThumbJob{i, generation, Fixture("exif_letterbox.jpg"), 68, 68});
    loader.reset();  // joins the workers; the queued jobs are never made
    SUCCEED();
}
