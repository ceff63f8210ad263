// libjpeg-turbo on its own, in this process: the peer of our JPEG decoding and encoding, doing the
// same work with the same library and settings but none of our code around it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "image/PxImage.h"

namespace bench {

// The whole file read in one go (one read call), as a program that decodes it from memory reads it,
// into `bytes`, whose memory is reused from file to file: only a file longer than the one read before
// costs new (zero-filled) bytes, and only the difference.
void ReadWhole(const std::filesystem::path& file, std::vector<unsigned char>& bytes);

// A decoded picture's rows (bottom row first, 4-byte aligned, as ours lie), in a block allocated as
// our pictures are (zero-filled, huge pages asked for), so that both sides pay for the same pages.
struct DecodedPicture {
    PxBytes bytes;
    size_t size = 0;
};

// Decodes the JPEG bytes at 1/scale (1, 2, 4 or 8) to blue-green-red rows (as our decoder writes
// them): into a picture allocated for this decode, as a program allocates the picture it keeps, or
// into `reused` when given and large enough (its pages already in memory: the decoding alone).
// False when libjpeg gave up.
bool LibjpegDecode(const std::vector<unsigned char>& bytes, unsigned scale, DecodedPicture* reused = nullptr);

// The file read whole (ReadWhole) into a buffer that the calling thread keeps from call to call, as
// our decoder reads a file through a buffer of its own, then decoded as LibjpegDecode decodes it:
// neither side pays for fresh pages to read the file into.
bool LibjpegDecodeFile(const std::filesystem::path& file, unsigned scale, DecodedPicture* reused = nullptr);

// Encodes width x height blue-green-red rows (bottom row first, rowBytes apart, as our pictures lie)
// at the quality with libjpeg's defaults and 2x2 chroma subsampling into the file; false on failure.
bool LibjpegEncode(const uint8_t* bottomRow, int width, int height, int rowBytes, int quality,
                   const std::filesystem::path& file);

}  // namespace bench
