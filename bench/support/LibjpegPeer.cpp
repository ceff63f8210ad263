/*
 * Runs libjpeg directly: ReadWhole loads a file in one read, DecodeInto turns the bytes into
 * bottom-up, 4-byte-aligned blue-green-red rows, and LibjpegEncode writes such rows back out as a
 * JPEG. Both codec paths replace libjpeg's error exit with a long jump back to a setjmp in the
 * same call, where the libjpeg object is destroyed and false returned. LibjpegDecodeFile chains a
 * per-thread read buffer into LibjpegDecode.
 */
#include "bench/support/LibjpegPeer.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace bench {

namespace {

// libjpeg's error exit ends the one call by a long jump; the callers' locals that live across it are
// trivially destructible or owned outside the jump.
struct JumpingErrors {
    // The manager must stay the first member: JumpOut casts the err pointer, which points at the
    // manager, back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JumpOut(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrors*>(info->err)->jump, 1); }

// The picture belongs to the caller, so that the long jump never leaves it half-known; it is
// allocated anew unless it is already large enough.
bool DecodeInto(const std::vector<unsigned char>& bytes, unsigned scale, DecodedPicture& picture) {
    jpeg_decompress_struct info{};
    JumpingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    // setjmp returns 0 when first called and non-zero only after JumpOut, so this branch runs only
    // when libjpeg has given up.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The source reads the caller's vector in place, so the vector must stay unchanged until the
    // decode ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = scale;
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    // Each row is rounded up to a multiple of 4 bytes: a width of 750 gives 2250 bytes, padded to
    // 2252; 6000 x 3 = 18000 needs no padding.
    const size_t rowBytes = (size_t(info.output_width) * info.output_components + 3) / 4 * 4;
    // A large enough block is reused as is, keeping its larger size; only a shortfall allocates.
    if (picture.size < rowBytes * info.output_height) {
        picture.size = rowBytes * info.output_height;
        picture.bytes = PxAllocZeroed(picture.size);  // fresh pages, first written by the decode
    }
    while (info.output_scanline < info.output_height) {
        // Scanline 0 is written to the last row, so the rows end up bottom row first.
        JSAMPROW row = picture.bytes.get() + rowBytes * (info.output_height - 1 - info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

void ReadWhole(const std::filesystem::path& file, std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        bytes.resize(0);
        return;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    bytes.resize(error ? 0 : size_t(size));  // never cleared first: the bytes kept are not refilled
    // A short read shrinks the vector to the bytes actually read, so no stale tail is decoded.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
}

bool LibjpegDecode(const std::vector<unsigned char>& bytes, unsigned scale, DecodedPicture* reused) {
    DecodedPicture own;
    // Without `reused`, the picture lives only for this call and is freed on return.
    return DecodeInto(bytes, scale, reused != nullptr ? *reused : own);
}

bool LibjpegDecodeFile(const std::filesystem::path& file, unsigned scale, DecodedPicture* reused) {
    // Each thread keeps its own buffer, so concurrent decodes do not share it and its capacity
    // carries over between files.
    thread_local std::vector<unsigned char> bytes;
    ReadWhole(file, bytes);
    return LibjpegDecode(bytes, scale, reused);
}

bool LibjpegEncode(const uint8_t* bottomRow, int width, int height, int rowBytes, int quality,
                   const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    jpeg_compress_struct info{};
    JumpingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(out);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows; the rows are read from the bottom of the caller's block
        // upward, the mirror of the decode.
        auto row = const_cast<JSAMPROW>(bottomRow + size_t(rowBytes) * (height - 1 - info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The result of fclose is returned because buffered output may only fail when it is flushed.
    return std::fclose(out) == 0;
}

}  // namespace bench
