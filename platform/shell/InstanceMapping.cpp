/*
 * Opens the block file "<name>.lock" in the runtime folder and takes a non-blocking exclusive
 * flock on it. The opener that wins truncates the file and writes four little-endian 32-bit
 * values, then downgrades its lock to a shared one. Later openers wait for a shared lock and mark
 * the block as already existing. Read decodes the same byte order.
 */
#include "platform/shell/InstanceMapping.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plat {

// An empty variable counts as unset.
std::string UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/";
    const char* temp = std::getenv("TMPDIR");
    return std::string(temp && *temp ? temp : "/tmp") + "/";
}

namespace {

// Stores each value least significant byte first, so 0x01020304 becomes the bytes 04 03 02 01;
// Read reverses this.
bool WriteBlock(int handle, const std::array<std::uint32_t, 4>& values) {
    unsigned char bytes[16];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<unsigned char>(values[i] >> (8 * k));
    return ::ftruncate(handle, 0) == 0 && ::pwrite(handle, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
}

}  // namespace

InstanceMapping::InstanceMapping(const std::string& name, const std::array<std::uint32_t, 4>& firstValues) {
    const std::string path = UserRuntimeFolder() + name + ".lock";
    FHandle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FHandle < 0) return;
    if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
        // First holder: the block is written, then the lock is shared with later holders.
        if (!WriteBlock(FHandle, firstValues) || ::flock(FHandle, LOCK_SH) != 0) {
            ::close(FHandle);
            FHandle = -1;
        }
        return;
    }
    // Waits while the first holder is still writing (it holds the lock exclusively until then).
    int result;
    // Blocks until the first holder downgrades its lock; a wait cut short by a signal is retried.
    do result = ::flock(FHandle, LOCK_SH);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(FHandle);
        FHandle = -1;
        return;
    }
    FAlreadyExists = true;
}

InstanceMapping::~InstanceMapping() {
    if (FHandle >= 0) ::close(FHandle);
}

std::array<std::uint32_t, 4> InstanceMapping::Read() const {
    std::array<std::uint32_t, 4> values{};
    unsigned char bytes[16] = {};
    // A short file, as when the first holder failed to write, yields all zeros.
    if (FHandle < 0 || ::pread(FHandle, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return values;
    for (int i = 0; i < 4; ++i)
        values[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    return values;
}

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace plat
