// Names POSIX's functions, types and flags that no header rule sees (<cstdio> declares fseeko): 6 problems.
#include <cstdint>
#include <cstdio>

bool Seek(std::FILE* stream, int64_t offset) {
    return stream && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int64_t Tell(std::FILE* stream) { return static_cast<int64_t>(ftello(stream)); }

unsigned Permissions(mode_t mode) { return static_cast<unsigned>(mode & S_IRWXU); }

int Flags() { return O_RDONLY; }
