#!/usr/bin/env bash
# Hand-made TIFF files that no tool writes: small files whose directory declares a picture far larger
# than their strips could hold, small pictures of which no row decodes, and a sound page at the edge. Each is one directory of
# little-endian tags and one strip, written by python3. Then blank pictures of one strip squeezed by
# zstd and LZMA (libtiff-tools' tiffcp), whose few kilobytes are sound and expand to a whole picture.
# Run from anywhere: bash tests/data/image/tif/hostile/make-fixtures.sh
set -euo pipefail
cd "$(dirname "$0")"
rm -f -- *.tif
/usr/bin/python3 - <<'PY'
import struct, zlib

def directory(entries):
    """The directory's entry count, its 12-byte entries (a single SHORT sits in the value's first half)
    and the zero offset that ends the chain of directories."""
    out = struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            out += struct.pack('<HHIHH', tag, kind, count, value, 0)
        else:
            out += struct.pack('<HHII', tag, kind, count, value)
    return out + struct.pack('<I', 0)

def tiff(name, width, height, bits, samples, photometric, compression, strip):
    """One strip of the given bytes, right after the 8-byte header; the directory follows it."""
    entries = [
        (256, 4, 1, width),            # ImageWidth, LONG
        (257, 4, 1, height),           # ImageLength
        (258, 3, 1, bits),             # BitsPerSample (the same for every sample)
        (259, 3, 1, compression),
        (262, 3, 1, photometric),
        (273, 4, 1, 8),                # StripOffsets: right after the header
        (277, 3, 1, samples),
        (278, 4, 1, height),           # RowsPerStrip: all rows in the one strip
        (279, 4, 1, len(strip)),       # StripByteCounts
    ]
    if samples > 1:
        # BitsPerSample needs one value per sample: they go after the directory.
        ifd = 8 + len(strip) + (len(strip) & 1)
        extra = ifd + 2 + 12 * len(entries) + 4
        entries[2] = (258, 3, samples, extra)
    body = struct.pack('<2sHI', b'II', 42, 8 + len(strip) + (len(strip) & 1)) + strip + b'\0' * (len(strip) & 1)
    body += directory(entries)
    if samples > 1:
        body += struct.pack('<' + 'H' * samples, *([bits] * samples))
    open(name, 'wb').write(body)

def shared_strips(name, width, height, rows_per_strip, strip):
    """An 8-bit grey picture whose strips all point at the same bytes, right after the header."""
    strips = (height + rows_per_strip - 1) // rows_per_strip
    arrays = 8 + len(strip)                      # StripOffsets, then StripByteCounts
    ifd = arrays + 8 * strips
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, strips, arrays), (277, 3, 1, 1), (278, 4, 1, rows_per_strip),
               (279, 4, strips, arrays + 4 * strips)]
    body = struct.pack('<2sHI', b'II', 42, ifd) + strip
    body += struct.pack('<%dI' % strips, *([8] * strips)) + struct.pack('<%dI' % strips, *([len(strip)] * strips))
    open(name, 'wb').write(body + directory(entries))

NONE, LZW, G4, DEFLATE = 1, 5, 4, 8
MINISWHITE, MINISBLACK, RGB = 0, 1, 2
# A blank-looking fax page of 65535 x 32000 at 1 bit whose one G4 strip is 100 zero bytes: no row
# decodes, and the strip could not code more than 800 rows even if it were sound.
tiff('g4_huge.tif', 65535, 32000, 1, 1, MINISWHITE, G4, bytes(100))
# The same 100 zero bytes as a 9000 x 9000 grey picture and an RGB one (libtiff's RGBA reader).
tiff('grey_huge.tif', 9000, 9000, 8, 1, MINISBLACK, NONE, bytes(100))
tiff('rgb_huge.tif', 7900, 7900, 8, 3, RGB, DEFLATE, bytes(100))
# Small pictures whose only strip does not decode: before any row, the data is not G4 or not LZW.
tiff('g4_no_row.tif', 64, 64, 1, 1, MINISWHITE, G4, bytes(100))
tiff('lzw_no_row.tif', 64, 64, 8, 1, MINISBLACK, LZW, bytes([0xFF] * 40))
# 70 x 46000 grey in 4600 strips of 10 rows that all share the same 700 bytes: an 18 KB file whose
# strips look like 3.2 MB of rows.
shared_strips('shared_strips.tif', 70, 46000, 10, bytes(range(256)) * 2 + bytes(188))
# A sound blank fax page as compact as G4 gets: one bit (vertical mode 0) per white row, then the end
# of facsimile block (two EOL codes). 65535 x 4000 pixels from 503 bytes: it must still open.
rows = 4000
bits = '1' * rows + '000000000001' * 2
bits += '0' * (-len(bits) % 8)
blank_page = int(bits, 2).to_bytes(len(bits) // 8, 'big')
tiff('g4_blank_wide.tif', 65535, rows, 1, 1, MINISWHITE, G4, blank_page)
# The same page with a photometric interpretation the decoder does not know (210), whose 1-bit samples
# it reads as a byte a pixel: 262 MB of picture from 503 bytes.
tiff('g4_blank_wide_unknown_kind.tif', 65535, rows, 1, 1, 210, G4, blank_page)
# White pictures in one deflated strip, for tiffcp to squeeze further below.
tiff('grey_white.deflate', 15000, 15000, 8, 1, MINISBLACK, DEFLATE, zlib.compress(b'\xff' * 15000 * 15000, 9))
tiff('rgb_white.deflate', 8000, 8000, 8, 3, RGB, DEFLATE, zlib.compress(b'\xff' * 8000 * 8000 * 3, 9))
PY
# One strip of all the rows (-r), as small as each compression gets it.
for kind in grey rgb; do
    rows=$([ $kind = grey ] && echo 15000 || echo 8000)
    tiffcp -r $rows -c zstd:p22 ${kind}_white.deflate ${kind}_white_zstd.tif
    tiffcp -r $rows -c lzma:p9 ${kind}_white.deflate ${kind}_white_lzma.tif
    rm ${kind}_white.deflate
done
ls -l
