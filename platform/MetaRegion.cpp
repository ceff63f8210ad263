/*
 * Builds regions from a box, a union of boxes or a scan fill of polygons, and combines two regions
 * band piece by band piece through CombineSpans. AddBand keeps every result in its one joined
 * form. Union, Fill and Combine draw from one allowance held by the caller and answer false before
 * it would go below zero. Within cuts a region by binary search, and Offset and Contains build on
 * it.
 */
#include "platform/MetaRegion.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

using Span = TMetaRegion::Span;

// Whether a pixel is in the result, from whether it is in the first region and in the second.
bool Keeps(TClipMode mode, bool first, bool second) {
    switch (mode) {
        case TClipMode::And:
            return first && second;
        case TClipMode::Or:
            return first || second;
        case TClipMode::Xor:
            return first != second;
        case TClipMode::Diff:
            return first && !second;
        case TClipMode::Copy:
            return second;
    }
    return false;
}

// The spans of one row combined: a walk over the edges of both lists in order.
void CombineSpans(const Span* a, size_t na, const Span* b, size_t nb, TClipMode mode,
                  std::vector<Span>& out) {
    out.clear();
    // After stepping past an even index, the walk is inside that list's span; after stepping past
    // an odd index, it is outside again.
    size_t i = 0, j = 0;  // edges: 2k is span k's left, 2k + 1 its right
    const auto edge = [](const Span* s, size_t e) { return e % 2 == 0 ? s[e / 2].left : s[e / 2].right; };
    bool inA = false, inB = false, on = false;
    int start = 0;
    while (i < 2 * na || j < 2 * nb) {
        // A list that is used up counts as INT32_MAX, so its edges are never chosen again.
        const int x = std::min(i < 2 * na ? edge(a, i) : INT32_MAX, j < 2 * nb ? edge(b, j) : INT32_MAX);
        // Both lists step when they share an x, so a span of a that ends where one of b begins
        // leaves no gap. Under Or, a {0,4} and b {4,8} give the single span {0,8}.
        if (i < 2 * na && edge(a, i) == x) inA = ++i % 2 == 1;
        if (j < 2 * nb && edge(b, j) == x) inB = ++j % 2 == 1;
        const bool now = Keeps(mode, inA, inB);
        // A span opens where the result turns on and closes where it turns off, so the output
        // spans stay sorted and disjoint.
        if (now && !on) start = x;
        if (!now && on) out.push_back({start, x});
        on = now;
    }
}

// Pixel centres k + 0.5 at or past v: the first such k, cut to [low, high] before it becomes an int.
int FirstCentreFrom(double v, int low, int high) {
    // ceil(v - 0.5) is the first k with k + 0.5 >= v: v = 2.5 gives 2, and v = 2.6 gives 3. The
    // double is clamped before the cast, so huge values stay in int range.
    const double k = std::ceil(v - 0.5);
    return static_cast<int>(std::clamp(k, double(low), double(high)));
}

struct Edge {
    double x0, y0, slope;  // x at row centre y + 0.5 is x0 + (y + 0.5 - y0) x slope
    // The rows firstRow <= y < endRow are the rows whose centres lie between the edge's two ends.
    int firstRow, endRow;
    // It is +1 when the edge runs down in y as given and -1 when its ends were swapped; Fill sums
    // these into the winding count.
    int direction;
};

struct Crossing {
    double x;
    int direction;
    bool operator<(const Crossing& other) const { return x < other.x; }
};

// The edges of closed polygons that cross at least one row centre of the box.
std::vector<Edge> EdgesOf(const std::vector<std::vector<TMetaPoint>>& polygons, const TMetaBox& within) {
    std::vector<Edge> edges;
    for (const std::vector<TMetaPoint>& polygon : polygons)
        for (size_t k = 0; k < polygon.size(); ++k) {
            TMetaPoint p = polygon[k], q = polygon[(k + 1) % polygon.size()];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y))
                continue;
            int direction = 1;
            if (p.y > q.y) std::swap(p, q), direction = -1;
            const int first = FirstCentreFrom(p.y, within.top, within.bottom);
            const int end = FirstCentreFrom(q.y, within.top, within.bottom);
            const double slope = (q.x - p.x) / (q.y - p.y);
            // An edge that crosses no row centre inside the box is dropped. From y 1.2 to 1.4,
            // both ends give row 1, so first equals end; horizontal edges fall out the same way.
            if (first >= end || !std::isfinite(slope)) continue;
            edges.push_back({p.x, p.y, slope, first, end, direction});
        }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
    return edges;
}

}  // namespace

TMetaRegion::TMetaRegion(const TMetaBox& box) {
    // A box with no columns would otherwise reach AddBand, which checks only the rows and the span
    // count.
    if (box.IsEmpty()) return;
    const Span span{box.left, box.right};
    AddBand(box.top, box.bottom, &span, 1);
}

void TMetaRegion::AddBand(int top, int bottom, const Span* spans, size_t count) {
    // No band is ever stored without spans or rows, which keeps IsEmpty equal to Bands being
    // empty.
    if (count == 0 || top >= bottom) return;
    // Rows 0-2 and then rows 2-5 with equal spans become the single band 0-5.
    if (!Bands.empty() && Bands.back().bottom == top &&
        SpansEnd(Bands.size() - 1) - Bands.back().first == count &&
        std::equal(spans, spans + count, Spans.begin() + static_cast<ptrdiff_t>(Bands.back().first))) {
        Bands.back().bottom = bottom;
        return;
    }
    Bands.push_back({top, bottom, Spans.size()});
    Spans.insert(Spans.end(), spans, spans + count);
}

bool TMetaRegion::Union(const std::vector<TMetaBox>& boxes, uint64_t& allowance, TMetaRegion& out) {
    // Joined in halves: every box takes part in log n joins.
    const auto join = [&](auto& self, size_t first, size_t last, TMetaRegion& part) -> bool {
        if (last - first == 1) {
            part = TMetaRegion(boxes[first]);
            return true;
        }
        const size_t middle = first + (last - first) / 2;
        TMetaRegion right;
        return self(self, first, middle, part) && self(self, middle, last, right) &&
               part.Combine(right, TClipMode::Or, allowance);
    };
    out = TMetaRegion();
    if (boxes.empty()) return true;
    if (join(join, 0, boxes.size(), out)) return true;
    out = TMetaRegion();
    return false;
}

bool TMetaRegion::Fill(const std::vector<std::vector<TMetaPoint>>& polygons, bool winding,
                       const TMetaBox& within, uint64_t& allowance, TMetaRegion& out) {
    out = TMetaRegion();
    std::vector<Edge> edges = EdgesOf(polygons, within);
    if (edges.size() > allowance) return false;
    allowance -= edges.size();
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<Span> spans;
    size_t next = 0;
    for (int y = edges.empty() ? within.bottom : edges.front().firstRow; y < within.bottom; ++y) {
        std::erase_if(active, [y](const Edge* e) { return e->endRow <= y; });
        // With no edge active, the walk jumps to the next edge's first row instead of visiting the
        // empty rows, and it stops when no edges remain.
        if (active.empty()) {
            if (next == edges.size()) break;
            y = std::max(y, edges[next].firstRow);
        }
        for (; next < edges.size() && edges[next].firstRow <= y; ++next) active.push_back(&edges[next]);
        if (active.size() + 1 > allowance) {
            out = TMetaRegion();
            return false;
        }
        allowance -= active.size() + 1;
        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back({e->x0 + (y + 0.5 - e->y0) * e->slope, e->direction});
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        int count = 0;
        // The sum after crossing k tells whether the gap up to crossing k + 1 is inside. Crossings
        // at x 1, 3 and 6, all with direction +1, give sums 1 and 2. Even-odd then fills only 1 to
        // 3, while winding fills 1 to 3 and 3 to 6, and these join into 1 to 6.
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            count += crossings[k].direction;
            if (winding ? count == 0 : count % 2 == 0) continue;
            const int left = FirstCentreFrom(crossings[k].x, within.left, within.right);
            const int right = FirstCentreFrom(crossings[k + 1].x, within.left, within.right);
            if (left >= right) continue;
            if (!spans.empty() && spans.back().right >= left)
                spans.back().right = std::max(spans.back().right, right);
            else
                spans.push_back({left, right});
        }
        // Each row is a band of one row; AddBand joins it with the row above when their spans
        // match.
        out.AddBand(y, y + 1, spans.data(), spans.size());
    }
    return true;
}

bool TMetaRegion::Combine(const TMetaRegion& other, TClipMode mode, uint64_t& allowance) {
    TMetaRegion result;
    std::vector<Span> row;
    const Span* none = nullptr;
    size_t ia = 0, ib = 0;
    int y = INT32_MIN;
    // Rows are taken in pieces over which neither region changes: each piece ends where a band of
    // either begins or ends.
    while (ia < Bands.size() || ib < other.Bands.size()) {
        const int aTop = ia < Bands.size() ? std::max(Bands[ia].top, y) : INT32_MAX;
        const int bTop = ib < other.Bands.size() ? std::max(other.Bands[ib].top, y) : INT32_MAX;
        const int top = std::min(aTop, bTop);
        // A region takes part in this piece only when its current band reaches top. Otherwise it
        // adds no spans, and its next band's top ends the piece.
        const bool inA = aTop == top && ia < Bands.size(), inB = bTop == top && ib < other.Bands.size();
        // With A over rows 0-10 and B over rows 4-6, the pieces are 0-4 (A alone), 4-6 (both) and
        // 6-10 (A alone).
        const int bottom = std::min(inA ? Bands[ia].bottom : aTop, inB ? other.Bands[ib].bottom : bTop);
        const size_t na = inA ? SpansEnd(ia) - Bands[ia].first : 0;
        const size_t nb = inB ? other.SpansEnd(ib) - other.Bands[ib].first : 0;
        // The check comes before anything is changed, and the result is built apart, so a failure
        // leaves this region as it was.
        if (na + nb + 1 > allowance) return false;
        allowance -= na + nb + 1;
        CombineSpans(inA ? &Spans[Bands[ia].first] : none, na,
                     inB ? &other.Spans[other.Bands[ib].first] : none, nb, mode, row);
        result.AddBand(top, bottom, row.data(), row.size());
        if (inA && bottom == Bands[ia].bottom) ++ia;
        if (inB && bottom == other.Bands[ib].bottom) ++ib;
        y = bottom;
    }
    *this = std::move(result);
    return true;
}

void TMetaRegion::Offset(int dx, int dy, const TMetaBox& within) {
    constexpr int kFarthest = 1 << 29;
    dx = std::clamp(dx, -kFarthest, kFarthest);
    dy = std::clamp(dy, -kFarthest, kFarthest);
    // Every band and span moves by the same step, so their order and joined form hold; Within then
    // cuts the moved region to the box.
    for (Band& band : Bands) band.top += dy, band.bottom += dy;
    for (Span& span : Spans) span.left += dx, span.right += dx;
    *this = Within(within);
}

TMetaRegion TMetaRegion::Within(const TMetaBox& box) const {
    TMetaRegion part;
    std::vector<Span> row;
    // The search finds the first band whose bottom lies past box.top, the first band that can
    // reach into the box.
    auto band = std::upper_bound(Bands.begin(), Bands.end(), box.top,
                                 [](int y, const Band& b) { return y < b.bottom; });
    for (; band != Bands.end() && band->top < box.bottom; ++band) {
        const size_t index = static_cast<size_t>(band - Bands.begin());
        const auto first = Spans.begin() + static_cast<ptrdiff_t>(band->first);
        const auto last = Spans.begin() + static_cast<ptrdiff_t>(SpansEnd(index));
        row.clear();
        // This is the first span whose right lies past box.left; spans are then cut to the box's
        // columns until one starts at or past box.right.
        for (auto s =
                 std::upper_bound(first, last, box.left, [](int x, const Span&s) { return x < s.right; });
             s != last && s->left < box.right; ++s)
            row.push_back({std::max(s->left, box.left), std::min(s->right, box.right)});
        part.AddBand(std::max(band->top, box.top), std::min(band->bottom, box.bottom), row.data(),
                     row.size());
    }
    return part;
}

TMetaBox TMetaRegion::Bounds() const {
    if (Bands.empty()) return {};
    // Each band's first and last span give its left and right edges, because spans are sorted and
    // a band always has at least one.
    TMetaBox box{INT32_MAX, Bands.front().top, INT32_MIN, Bands.back().bottom};
    for (size_t b = 0; b < Bands.size(); ++b) {
        box.left = std::min(box.left, Spans[Bands[b].first].left);
        box.right = std::max(box.right, Spans[SpansEnd(b) - 1].right);
    }
    return box;
}

std::vector<TMetaBox> TMetaRegion::Boxes() const {
    std::vector<TMetaBox> boxes;
    boxes.reserve(Spans.size());
    for (size_t b = 0; b < Bands.size(); ++b)
        for (size_t s = Bands[b].first; s < SpansEnd(b); ++s)
            boxes.push_back({Spans[s].left, Bands[b].top, Spans[s].right, Bands[b].bottom});
    return boxes;
}

bool TMetaRegion::Contains(int x, int y) const {
    const TMetaRegion pixel = Within({x, y, x + 1, y + 1});
    return !pixel.IsEmpty();
}

bool TMetaRegion::operator==(const TMetaRegion& other) const {
    // Comparing the stored bands and spans is enough, since every region keeps its one joined
    // form.
    if (Bands.size() != other.Bands.size() || Spans != other.Spans) return false;
    for (size_t b = 0; b < Bands.size(); ++b)
        if (Bands[b].top != other.Bands[b].top || Bands[b].bottom != other.Bands[b].bottom ||
            Bands[b].first != other.Bands[b].first)
            return false;
    return true;
}

}  // namespace plat
