// Looks like reaching past the layer but does not: the layering check finds nothing here.
// A comment may say open(), dlopen(), #include <QString>, QImage, fseeko(), mode_t or TIFFOpen().
#include "image/Clean.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Picture.h"

namespace plat {
int stat(const char* path);
}

class Stream {
  public:
    bool Read(int n);
    int open(int flags);  // a member of our own, declared
};

int Stream::open(int flags) { return flags; }

bool Use(Stream& stream, Stream* other, std::ifstream& in) {
    const char* text = "dlopen( and ::stat( in a string, 'QString' too";
    std::filesystem::path p = std::filesystem::path(text);
    char buffer[4];
    in.read(buffer, 4);
    in.close();
    other->open(0);
    return stream.Read(plat::stat(text)) && p.empty() && std::fopen(text, "rb") == nullptr;
}

// Names the layer also uses for accessors, but here the program's own: a field and a function.
struct Walker {
    explicit Walker(Stream* image) : Image(image) {}
    Stream* Image;
};

int CursorOf(int frame) { return frame + 1; }

constexpr int PXIMAGE_FORMAT_TIFF = 6;

int Walk(Stream* stream, const plat::TPicture& picture) {
    Walker walker(stream);
    for (Walker link(stream); link.Image;) return CursorOf(PXIMAGE_FORMAT_TIFF) + picture.Width();
    return walker.Image->open(0);
}
