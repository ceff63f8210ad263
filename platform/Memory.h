#pragma once
// Hints to the system about how a block of memory will be used.
#include <cstddef>

namespace plat {

// Asks for the whole huge pages inside the block to be backed by huge pages: a photo's block is tens
// of megabytes of fresh pages, and backed that way it costs a few dozen page faults instead of
// thousands. Only a hint; blocks smaller than a few huge pages are left alone.
void AdviseHugePages(void* block, size_t size);

// Gives the whole pages inside the block back to the system while the block stays allocated: a decoder
// that has done with the start of a large buffer frees its memory before the buffer's end is done.
// The pages read as zeros if touched again.
void ReleasePages(void* block, size_t size);

}  // namespace plat
