#pragma once
// Our own player of Windows metafile records (the placeable WMF's 16-bit records and the enhanced
// metafile's 32-bit ones) onto the platform's metafile drawing surface. Every record is read within
// its own bounds and every object index is checked against the table; a record it does not know is
// skipped; a record whose size runs past the data ends the playback, and every record is
// charged to the surface's drawing budget.
#include <cstddef>
#include <cstdint>

namespace plat {
class TMetafileCanvas;
}

// The logical rectangle that covers the whole picture.
struct TMetafileBox {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
    // The device's resolution (its units per millimetre), for the map modes of physical units.
    double pixelsPerMmX = 96 / 25.4;
    double pixelsPerMmY = 96 / 25.4;
};

// Plays the records after a WMF's 18-byte header; window is the placeable header's box, its
// resolution the box's units per millimetre.
void PlayWmfRecords(const uint8_t* data, size_t size, uint32_t objectCount, const TMetafileBox& window,
                    plat::TMetafileCanvas& canvas, int width, int height);
// Plays an EMF's records (its header record included); frame is the header's frame in device units.
void PlayEmfRecords(const uint8_t* data, size_t size, uint32_t handleCount, const TMetafileBox& frame,
                    plat::TMetafileCanvas& canvas, int width, int height);
