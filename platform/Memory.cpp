/*
 * Rounds the block inward to whole aligned pages (huge pages for the hint, system pages for the
 * release) and passes only that inner range to madvise.
 */
#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plat {

void AdviseHugePages(void* block, size_t size) {
    constexpr uintptr_t kHuge = 2 * 1024 * 1024;
    if (block == nullptr || size < 4 * kHuge) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    // The start is rounded up and the end rounded down to 2 MiB. A block at 0x1F0000 of 9 MiB
    // gives 0x200000 to 0xA00000, four huge pages.
    const uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (start + size) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void ReleasePages(void* block, size_t size) {
    static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + size) & ~(page - 1);
    if (block != nullptr && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace plat
