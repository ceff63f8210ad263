// The JPEG codec's own file may include and call its library: the layering check finds nothing here.
#include <jpeglib.h>

#include <cstdio>

void Compress(jpeg_compress_struct& cinfo, jpeg_error_mgr& errors) {
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
}
