#pragma once
// Hints to the system about how a block of memory will be used.
#include <cstddef>

namespace plat {

// Asks for the whole huge pages inside the block to be backed by huge pages: a photo's block is tens
// of megabytes of fresh pages, and backed that way it costs a few dozen page faults instead of
// thousands. Only a hint; blocks smaller than a few huge pages are left alone.
void AdviseHugePages(void* block, size_t size);

}  // namespace plat
