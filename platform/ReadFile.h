#pragma once
// Opening and reading the files the program reads by name (photos, description files, the settings
// file, the price list), and the one owner of a C file stream.
//
// Only a regular file is ever read: a folder opens for reading on Linux and reports an absurd size,
// and opening a named pipe or a device would hold the opening thread until a writer comes, for good
// (a pipe called a.xml beside a.jpg froze folder loading). OpenForReading is the one place that
// opens such a file: the name is opened without waiting and the check is made on the opened
// descriptor, so nothing can be swapped in between the check and the reading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace plat {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct TOpenedFile {
    TFilePtr Stream;       // open for binary reading at the start; null when not opened
    int64_t Size = 0;      // bytes in the file when it was opened
    bool Missing = false;  // nothing at all exists under the name (not opened either)
};

// Opens the file for reading when it is a regular file (a link counts as what it points at).
TOpenedFile OpenForReading(const std::string& path);

// Reads the stream from where it stands to its end into bytes (appended); false on a read error.
bool ReadToEnd(std::FILE* stream, std::string& bytes);

// Moves the stream to offset bytes from origin (SEEK_SET, SEEK_CUR or SEEK_END) with a 64-bit offset
// whatever the width of long; false when it cannot go there.
bool SeekFile(std::FILE* stream, int64_t offset, int origin);
// The stream's position in bytes; -1 when it cannot say.
int64_t FilePosition(std::FILE* stream);

enum class TReadResult {
    Read,         // the file's bytes are in the text
    Missing,      // nothing exists under the name
    NotReadable,  // something exists but is not a regular file, cannot be read, or is larger than the limit
};

struct TFileText {
    TReadResult Result = TReadResult::Missing;
    std::string Text;
};

// A data file of the program (settings, price list) read whole, when it holds at most maxBytes.
TFileText ReadRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace plat
