#pragma once
// Listing the files of a folder in the order the program was written for: the original file
// system returned names sorted without regard to letter case, so the names are sorted
// case-insensitively (Unicode case folding), with the exact byte order as tie-break ("A.jpg"
// before "a.jpg"). Sub-folders, pipes and devices are left out; a link counts as what it points
// at, and a link that points nowhere as a file (one that will not open).
#include <string>
#include <vector>

namespace plat {

// The names of the files in folder (with or without a trailing "/"); empty when the
// folder cannot be read.
std::vector<std::string> ListFolderFiles(const std::string& folder);

// The listing order of two file names.
bool FileNameLess(const std::string& a, const std::string& b);

}  // namespace plat
