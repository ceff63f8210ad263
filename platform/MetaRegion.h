#pragma once
// A region of whole device pixels kept as a device context keeps its clip: sorted horizontal
// bands, each a run of rows holding the same sorted, disjoint spans of columns. Bands with no
// spans are left out and neighbouring bands with the same spans are joined, so one region has one
// form. Combining two regions walks both band lists once, so the work grows with the bands and
// spans read and written; every operation takes a work allowance and gives up (answering false)
// once it would spend more, so a hostile file cannot make a region without end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/MetafileCanvas.h"

namespace plat {

// Pixels left <= x < right, top <= y < bottom.
struct TMetaBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

class TMetaRegion {
  public:
    struct Span {
        int left, right;
        bool operator==(const Span&) const = default;
    };
    struct Band {
        int top, bottom;
        size_t first;  // its spans are Spans[first, next band's first)
    };

    TMetaRegion() = default;
    explicit TMetaRegion(const TMetaBox& box);

    // The union of the boxes, built by joining halves (n log n when the union stays simple).
    // False, with the region left empty, when the work passes the allowance.
    static bool Union(const std::vector<TMetaBox>& boxes, uint64_t& allowance, TMetaRegion& out);
    // Filled rows of polygons (device pixels) by the winding or the even-odd rule: a pixel is in
    // when its centre is. Only the rows and columns of `within` are made; the polygons' points may
    // lie anywhere. False, with the region left empty, when the work passes the allowance.
    static bool Fill(const std::vector<std::vector<TMetaPoint>>& polygons, bool winding,
                     const TMetaBox& within, uint64_t& allowance, TMetaRegion& out);

    // This region combined with another: the common part, either, one but not both, this without
    // the other, or the other alone. False, this region unchanged, when the work passes the allowance.
    bool Combine(const TMetaRegion& other, TClipMode mode, uint64_t& allowance);
    // Moved by whole pixels (each step cut to +-2^29) and kept within the box.
    void Offset(int dx, int dy, const TMetaBox& within);
    // The part inside the box: found by halving, so its cost is that of the part.
    TMetaRegion Within(const TMetaBox& box) const;

    bool IsEmpty() const { return Bands.empty(); }
    bool IsBox() const { return Bands.size() == 1 && Spans.size() == 1; }
    TMetaBox Bounds() const;
    size_t SpanCount() const { return Spans.size(); }
    size_t BandCount() const { return Bands.size(); }
    // The region as boxes, band by band and left to right.
    std::vector<TMetaBox> Boxes() const;
    bool Contains(int x, int y) const;
    bool operator==(const TMetaRegion& other) const;

  private:
    // Appends a band of spans, joined with the last band when it continues it with the same spans.
    void AddBand(int top, int bottom, const Span* spans, size_t count);
    size_t SpansEnd(size_t band) const {
        return band + 1 < Bands.size() ? Bands[band + 1].first : Spans.size();
    }

    std::vector<Band> Bands;
    std::vector<Span> Spans;
};

}  // namespace plat
