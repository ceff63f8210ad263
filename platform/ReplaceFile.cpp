/*
 * Writes the new content into a temporary file beside the target and renames it over the target
 * only after the writer, flush, fsync and close have all succeeded. CreateTempBeside picks an
 * unused name and copies an existing target's permission bits. ReplaceFileWith wraps a buffer in
 * memory as the writer. On any failure the temporary file is unlinked and the target is left as it
 * was.
 */
#include "platform/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {
namespace {

bool SyncToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

// A new file beside target with the permissions it should end with; its name goes to tempName.
// Null when the folder cannot take it.
std::FILE* CreateTempBeside(const std::string& target, mode_t newFileMode, std::string& tempName) {
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // Names join the process id and the attempt number, as "a.ini.tmp1234_0". O_EXCL refuses a
    // name that is taken, so up to 100 names are tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // fchmod sets the bits exactly, without the umask that open applied, so a replaced file
        // keeps its old mode; the result is not checked.
        if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
        std::FILE* file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            ::unlink(tempName.c_str());
        }
        return file;
    }
    return nullptr;
}

}  // namespace

TReplaceResult ReplaceFile(const std::string& target, unsigned newFileMode,
                           const std::function<bool(std::FILE*)>& write) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return TReplaceResult::NotAFile;
    std::string tempName;
    std::FILE* file = CreateTempBeside(target, newFileMode, tempName);
    if (file == nullptr) return TReplaceResult::NotCreated;
    const bool wrote = write(file);
    // fsync after fflush puts the bytes on disk before the rename makes them the target's content.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0 && SyncToDisk(file);
    const bool closed = std::fclose(file) == 0;
    if (wrote && flushed && closed && std::rename(tempName.c_str(), target.c_str()) == 0)
        return TReplaceResult::Replaced;
    ::unlink(tempName.c_str());
    // The writer's own result picks the failure: false gives WriterFailed, while a failed flush,
    // close or rename after it gives NotWritten.
    return wrote ? TReplaceResult::NotWritten : TReplaceResult::WriterFailed;
}

bool ReplaceFileWith(const std::string& target, unsigned newFileMode, std::string_view content) {
    const auto writeAll = [content](std::FILE* file) {
        return std::fwrite(content.data(), 1, content.size(), file) == content.size();
    };
    return ReplaceFile(target, newFileMode, writeAll) == TReplaceResult::Replaced;
}

}  // namespace plat
