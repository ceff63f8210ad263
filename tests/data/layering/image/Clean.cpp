// Looks like reaching past the layer but does not: the layering check finds nothing here.
// A comment may say open(), dlopen(), #include <QString> or QImage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>

#include "image/Clean.h"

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
