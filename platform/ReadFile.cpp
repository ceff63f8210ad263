#include "platform/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }

  private:
    int FFd;
};

}  // namespace

TFileText ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // Opened without blocking and checked first: a pipe or a device under the name would never end.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) return {errno == ENOENT ? TReadResult::Missing : TReadResult::NotReadable, {}};
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > maxBytes)
        return {TReadResult::NotReadable, {}};
    TFileText content{TReadResult::Read, {}};
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {TReadResult::NotReadable, {}};
        if (got == 0) break;
        // The file may have grown since it was measured.
        if (content.Text.size() + static_cast<std::size_t>(got) > maxBytes) return {TReadResult::NotReadable, {}};
        content.Text.append(chunk, static_cast<std::size_t>(got));
    }
    return content;
}

}  // namespace plat
