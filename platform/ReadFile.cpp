#include "platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

TOpenedFile OpenForReading(const std::string& path) {
    TOpenedFile file;
    // Without O_NONBLOCK opening a pipe would wait for a writer before the check could refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.Missing = errno == ENOENT;
        return file;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // Reads of a regular file block as they always do; the flag only mattered for the opening.
    const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return file;
    }
    file.Stream.reset(::fdopen(fd, "rb"));
    if (!file.Stream) {
        ::close(fd);
        return file;
    }
    file.Size = int64_t(info.st_size);
    return file;
}

bool ReadToEnd(std::FILE* stream, std::string& bytes) {
    char chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        bytes.append(chunk, got);
        if (got < sizeof chunk) return std::ferror(stream) == 0;
    }
}

bool SeekFile(std::FILE* stream, int64_t offset, int origin) {
    return ::fseeko(stream, static_cast<off_t>(offset), origin) == 0;
}

int64_t FilePosition(std::FILE* stream) { return static_cast<int64_t>(::ftello(stream)); }

TFileText ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    const TOpenedFile file = OpenForReading(path);
    if (!file.Stream) return {file.Missing ? TReadResult::Missing : TReadResult::NotReadable, {}};
    if (static_cast<unsigned long long>(file.Size) > maxBytes) return {TReadResult::NotReadable, {}};
    TFileText content{TReadResult::Read, {}};
    char chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.Stream.get());
        // The file may have grown since it was measured.
        if (content.Text.size() + got > maxBytes) return {TReadResult::NotReadable, {}};
        content.Text.append(chunk, got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.Stream.get()) != 0) return {TReadResult::NotReadable, {}};
    return content;
}

}  // namespace plat
