#pragma once
// The one owner of a C file stream, and the one way the program opens a file it reads by name
// (photos, description files, the settings file, the price list).
//
// Only regular files are ever read: a folder opens for reading on Linux and reports an absurd
// size, and opening a named pipe or a device would hold the opening thread until a writer comes,
// for good. The name is opened without waiting and the check is made on the opened descriptor, so
// nothing can be swapped in between the check and the reading.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace plat {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct TReadFile {
    TFilePtr Stream;       // open for binary reading at the start; null when not opened
    int64_t Size = 0;      // bytes in the file when it was opened
    bool Missing = false;  // nothing at all exists under the name (not opened either)
};

// Opens the file for reading when it is a regular file (a link counts as what it points at).
TReadFile OpenForReading(const std::string& path);

// Reads the stream from where it stands to its end into bytes; false on a read error.
bool ReadToEnd(std::FILE* stream, std::string& bytes);

}  // namespace plat
