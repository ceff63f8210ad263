#pragma once
// Replacing a file that holds the user's data (settings, saved photos, description files) so that a
// failure at any point leaves the old file whole: the new content goes into a temporary file in the
// same folder, which is flushed, synced and closed with every error checked, and only then renamed
// over the target. An existing target's permissions are kept; a new file gets newFileMode, its
// permission bits as chmod takes them (0644: the owner writes, everyone reads), under the umask.
// Only a regular file is replaced: a pipe, device or folder under the name is left alone.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class TReplaceResult {
    Replaced,      // the target now holds the new content
    NotCreated,    // no temporary file could be made beside the target (nothing was written)
    NotAFile,      // something other than a regular file exists under the name (nothing was written)
    WriterFailed,  // the writer returned false; the target is untouched
    NotWritten,    // the writer succeeded but writing, closing or renaming failed; the target is untouched
};

// Calls write with the temporary file's stream; the temporary file never outlives the call.
TReplaceResult ReplaceFile(const std::string& target, unsigned newFileMode,
                           const std::function<bool(std::FILE*)>& write);
// The same for content already in memory; true when the target was replaced.
bool ReplaceFileWith(const std::string& target, unsigned newFileMode, std::string_view content);

}  // namespace plat
