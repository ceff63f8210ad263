#pragma once
// How the transforms and filters walk an image: the region a filter works on, and bands of rows.
//
// Bands: splits the rows (or columns) of a large image into bands handled by one worker each. Every output
// row is written by exactly one worker and no worker reads what another writes, so the result is the
// same as walking the rows in order; only the time changes. Small images stay on the caller's thread,
// where starting workers would cost more than it saves.
#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "image/PxImage.h"

namespace pxwalk {

// Below this many bytes of work an operation runs on the caller's thread alone.
constexpr int64_t kMinBytesPerWorker = int64_t{2} << 20;
constexpr unsigned kMaxWorkers = 8;

inline unsigned WorkerCount(int64_t count, int64_t bytesPerItem) {
    const int64_t total = std::max<int64_t>(count, 0) * std::max<int64_t>(bytesPerItem, 1);
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxWorkers));
    const int64_t byWork = std::max<int64_t>(1, total / kMinBytesPerWorker);
    return static_cast<unsigned>(std::min<int64_t>({cores, byWork, std::max<int64_t>(count, 1)}));
}

// Calls work(begin, end) over consecutive bands covering 0..count, bands aligned to `align` items.
template <class Work>
void ForEachBand(int32_t count, int64_t bytesPerItem, int32_t align, Work&& work) {
    if (count <= 0) return;
    const unsigned workers = WorkerCount(count, bytesPerItem);
    align = std::max(align, 1);
    const int32_t perWorker = (count / static_cast<int32_t>(workers) + align - 1) / align * align;
    if (workers <= 1 || perWorker >= count) {
        work(0, count);
        return;
    }
    std::vector<std::thread> threads;
    int32_t begin = perWorker;  // the caller's thread takes the first band itself
    for (; begin < count; begin += perWorker) {
        const int32_t end = std::min(count, begin + perWorker);
        try {
            threads.emplace_back([&work, begin, end] { work(begin, end); });
        } catch (const std::system_error&) {
            work(begin, end);  // no thread to be had: the band is still done, only later
        }
    }
    work(0, std::min(count, perWorker));
    for (std::thread& t : threads) t.join();
}

// The region of a filter: the selection box when the image has a selection mask, the whole image
// otherwise; clamped to the image, so a box that a caller widened never leads outside the rows.
struct Region {
    int32_t left, bottom, right, top;  // left and bottom inclusive, right and top exclusive
    bool Empty() const { return left >= right || bottom >= top; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return top - bottom; }
};

inline Region RegionOf(const PxImage& image) {
    const int32_t w = image.GetWidth(), h = image.GetHeight();
    if (!image.HasSelection()) return Region{0, 0, w, h};
    const PxSelectionBox box = image.GetSelectionBox();
    return Region{std::clamp(box.left, 0, w), std::clamp(box.bottom, 0, h), std::clamp(box.right, 0, w),
                  std::clamp(box.top, 0, h)};
}

}  // namespace pxwalk
