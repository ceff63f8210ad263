// Uses codec libraries outside their codecs' files, through their headers and through names a
// project header could have brought in: 4 problems.
#include <png.h>
#include <tiffio.h>

void SilenceWarnings() {
    TIFFSetWarningHandler(nullptr);
    (void)png_access_version_number();
}
