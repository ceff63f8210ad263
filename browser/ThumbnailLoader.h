#pragma once
// The thumbnail loader of the thumbnail control: makes the small picture of a photo file at exactly
// the size the thumb draws, and a pool of worker threads that makes them for a whole folder.
//
// A picture comes from the cheapest source that is good enough:
// 1. a JPEG's embedded Exif thumbnail, when it is at least the drawn size and of the photo's
//    proportions (within 1 %, so letterboxed thumbnails are refused);
// 2. else a JPEG decoded by libjpeg at 1/8, 1/4 or 1/2 of its size (the smallest scale that still
//    covers the drawn size);
// 3. else the image library's own decoders at full size;
// then one area-averaging downscale to the drawn size. The photo's size is always the main image's.
//
// Threads: a worker gets a copy of its job and hands back a result object; it touches no widget and
// no shared state of the program. The user-interface thread takes the results in index order.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "image/PxImage.h"
#include "platform/Rect.h"

// Fits a width x height picture into the box boxWidth x boxHeight whose top-left corner is
// (rect.Left, rect.Top); rect arrives with Left = Top = Right = Bottom. Proportions are compared in
// floating point; a 0 x 0 picture takes the whole box.
void FitThumbRect(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight, plat::TRect& rect);

// The size of the picture that is drawn for a width x height photo in the box: the fitted size plus
// one column and one row (the fitted rectangle taken inclusively).
plat::TPoint ThumbDrawnSize(int32_t width, int32_t height, uint32_t boxWidth, uint32_t boxHeight);

// Shrinks (or, for a tiny source, enlarges) any picture of the library to a 24-bit picture of exactly
// width x height by averaging the source pixels that fall on each target pixel; null when the target
// cannot be created.
std::unique_ptr<PxImage> ShrinkToSize(const PxImage& source, int32_t width, int32_t height);

struct ThumbJob {
    int Index = 0;
    uint64_t Generation = 0;
    std::string Path;
    uint32_t BoxWidth = 0;
    uint32_t BoxHeight = 0;
};

struct ThumbResult {
    int Index = 0;
    uint64_t Generation = 0;
    bool Opened = false;  // the file could be opened for reading
    int64_t FileSize = 0;
    int32_t ImageWidth = 0;  // 0 x 0 when no decoder read the file
    int32_t ImageHeight = 0;
    std::unique_ptr<PxImage> Picture;  // exactly ThumbDrawnSize, 24 bits; null when not decoded
};

// Makes the thumbnail of one file (any thread).
ThumbResult MakeThumbnail(const ThumbJob& job);

// The worker pool: one worker per core, started with the first job of a generation. A new generation
// empties the queue, joins the workers and forgets every result, so nothing of an older folder can
// reach the control.
class ThumbnailLoader {
  public:
    explicit ThumbnailLoader(unsigned workers = 0);  // 0: one per core
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Drops the queued jobs and the results, joins the workers; returns the new generation number.
    uint64_t NewGeneration();
    uint64_t Generation() const;
    // Queues a copy of the job; a job of another generation than the current one is ignored.
    void Submit(ThumbJob job);
    // Waits for the result of a submitted job; null when the generation is no longer the current one
    // or the job was never submitted.
    std::unique_ptr<ThumbResult> Take(uint64_t generation, int index);

  private:
    void Work();
    void StopWorkers();

    const unsigned WorkerCount;
    mutable std::mutex Mutex;
    std::condition_variable JobReady;
    std::condition_variable ResultReady;
    std::deque<ThumbJob> Queue;
    std::map<int, std::unique_ptr<ThumbResult>> Results;
    std::set<int> Submitted;  // indexes queued, being made or waiting to be taken
    std::vector<std::thread> Workers;
    uint64_t CurrentGeneration = 1;
    bool Stopping = false;
};
