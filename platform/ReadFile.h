#pragma once
// Reading a data file of the program (settings, price list) whole. Only a regular file is read:
// a pipe, a device or a folder under the name is never opened for reading in a way that could
// block, and is reported as unreadable.
#include <cstddef>
#include <optional>
#include <string>

namespace plat {

enum class TReadResult {
    Read,         // the file's bytes are in the text
    Missing,      // nothing exists under the name
    NotReadable,  // something exists but is not a regular file, cannot be read, or is larger than the limit
};

struct TFileText {
    TReadResult Result = TReadResult::Missing;
    std::string Text;
};

TFileText ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace plat
