#pragma once
// Folder tests, making a folder, and closing a folder listing.
#include <string>

namespace plat {

// True when path names a folder, following symbolic links.
bool DirectoryExists(const std::string& path);
// True when anything is at path: a file, a folder, or a link (even one that leads nowhere).
bool EntryExists(const std::string& path);
// Makes one folder; 0, or the errno of the failure (EEXIST when anything is already there, which
// is never replaced).
int MakeDirectory(const std::string& path);

// Closes an open folder listing: the deleter of the layer's owners of the C library's directory
// stream, which is taken as a plain pointer so that this header hands no such type on.
struct DirCloser {
    void operator()(void* dir) const;
};

}  // namespace plat
