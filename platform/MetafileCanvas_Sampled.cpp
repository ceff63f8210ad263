// Pictures drawn upright by the surface's own loop, sampled exactly as the toolkit's generic loop
// samples them, and written straight into the surface or laid out for the toolkit to blend as they
// are, so the picture is the same. The toolkit's generic loop looks each pixel of a picture of
// palette indices up through the colour table, many times slower than a true-colour one (eight
// blits enlarging a 2 x 2 bitmap over 8192 x 8192 took seconds); its own stretching of a
// true-colour picture under a transform that flips an axis reads outside the picture where the
// picture crosses the surface's edge (and can crash).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/MetafileCanvasImpl.h"

namespace plat {

namespace {

// The toolkit fills a run of pixels in pieces of this many, each sampled afresh from its first
// pixel's centre.
constexpr int kPiece = 2048;
constexpr double kFixedOne = 65536;

// The toolkit's sampling of a picture stretched by an upright transform: its matrix from device
// pixels to the picture's, shifted by a 65536th of a pixel so that centres on a pixel's edge round
// one way; a position stepped in 16.16 fixed point by a truncated step where the matrix allows it,
// in floating point otherwise, and cut to the picture's edge.
struct Sampling {
    double m11, m22, dx, dy;
    bool fixed;  // the matrix allows fixed point
    int width, height;

    Sampling(const QTransform& toSource, int w, int h)
        : m11(toSource.m11()),
          m22(toSource.m22()),
          dx(toSource.dx()),
          dy(toSource.dy()),
          width(w),
          height(h) {
        const double f1 = m11 * m11, f2 = m22 * m22;
        fixed = f1 < 1e4 && f2 < 1e4 && f1 > 1 / kFixedOne && f2 > 1 / kFixedOne && std::fabs(dx) < 1e4 &&
                std::fabs(dy) < 1e4;
    }

    // Whether the piece of `length` pixels from centre cx on row centre cy stays within 16.16.
    bool FixedFits(double cx, double cy, int length) const {
        if (!fixed) return false;
        double fx = (m11 * cx + dx) * kFixedOne, fy = (m22 * cy + dy) * kFixedOne;
        double low = std::min(fx, fy), high = std::max(fx, fy);
        fx += std::trunc(m11 * kFixedOne) * length;
        low = std::min({low, fx, fy});
        high = std::max({high, fx, fy});
        return low >= std::numeric_limits<int>::min() && high <= std::numeric_limits<int>::max();
    }

    int Row(double cy, bool fixedPiece) const {
        const int row = fixedPiece ? int((m22 * cy + dy) * kFixedOne) >> 16 : int(std::floor(m22 * cy + dy));
        return std::clamp(row, 0, height - 1);
    }

    // The picture's columns for `length` pixels from the one whose centre is cx.
    void Columns(double cx, bool fixedPiece, int length, int* out) const {
        if (fixedPiece) {
            const int step = int(m11 * kFixedOne);
            int at = int((m11 * cx + dx) * kFixedOne);
            for (int i = 0; i < length; ++i, at += step) out[i] = std::clamp(at >> 16, 0, width - 1);
            return;
        }
        double at = m11 * cx + dx;
        for (int i = 0; i < length; ++i, at += m11) out[i] = std::clamp(int(std::floor(at)), 0, width - 1);
    }
};

// The first pixel a box covers along an axis from its edge (or the last plus one to its far
// edge): the pixels covered are those whose centres lie past its start and up to its end, within
// the surface.
int Covered(double edge, int size) { return int(std::clamp(std::floor(edge + 0.5), 0.0, double(size))); }

// Pixels of a band a blended picture is laid out in before the toolkit blends it.
constexpr int kBandPixels = 1 << 18;

// Writes the picture's sampled pixels (0xAARRGGBB, premultiplied; a palette's entries opaque) into
// the runs (device pixels) of rows [top, bottom), row y at target(y) (indexed by the device column).
template <class Target>
void SampleRuns(const Sampling& sampling, const TMetaPicture& picture, const std::vector<TMetaBox>& runs,
                int top, int bottom, const Target& target) {
    std::vector<int> columns(kPiece);
    // How each piece of a row is sampled: its picture row, and whether in fixed point.
    std::vector<std::pair<int, bool>> pieceRows, lastRows;
    const bool indexed = !picture.indices.empty();
    for (const TMetaBox& run : runs) {
        lastRows.clear();
        for (int y = std::max(run.top, top); y < std::min(run.bottom, bottom); ++y) {
            const double cy = y + 0.5;
            pieceRows.clear();
            for (int from = run.left; from < run.right; from += kPiece) {
                const bool fixed = sampling.FixedFits(from + 0.5, cy, std::min(kPiece, run.right - from));
                pieceRows.emplace_back(sampling.Row(cy, fixed), fixed);
            }
            uint32_t* out = target(y);
            // A row sampled as the one above is a copy of it: an enlarged picture is mostly copies.
            if (pieceRows == lastRows) {
                std::memcpy(out + run.left, target(y - 1) + run.left, size_t(run.right - run.left) * 4);
                continue;
            }
            std::swap(pieceRows, lastRows);
            size_t piece = 0;
            for (int from = run.left; from < run.right; from += kPiece, ++piece) {
                const int length = std::min(kPiece, run.right - from);
                const auto [row, fixed] = lastRows[piece];
                sampling.Columns(from + 0.5, fixed, length, columns.data());
                const size_t first = size_t(row) * size_t(picture.width);
                if (indexed) {
                    const uint8_t* indices = picture.indices.data() + first;
                    for (int i = 0; i < length; ++i)
                        out[from + i] = 0xFF000000u | picture.palette[indices[columns[size_t(i)]]];
                } else {
                    const uint32_t* pixels = picture.argb.data() + first;
                    for (int i = 0; i < length; ++i) out[from + i] = pixels[columns[size_t(i)]];
                }
            }
        }
    }
}

}  // namespace

bool TMetafileCanvas::Impl::DrawSampled(const QRectF& box, const TMetaPicture& picture, int constantAlpha,
                                        bool perPixelAlpha) {
    const QTransform& t = Painter.transform();
    if (t.m12() != 0 || t.m21() != 0 || t.m13() != 0 || t.m23() != 0) return false;
    QTransform grid = t;
    grid.translate(box.x(), box.y());
    grid.scale(box.width() / picture.width, box.height() / picture.height);
    QTransform shift;
    shift.translate(1 / kFixedOne, 1 / kFixedOne);
    bool invertible = false;
    const QTransform toSource = (shift * grid).inverted(&invertible);
    if (!invertible) return true;
    const Sampling sampling(toSource, picture.width, picture.height);
    const QRectF device = t.mapRect(box);
    const int left = Covered(device.left(), Surface.width()), right = Covered(device.right(), Surface.width());
    const int top = Covered(device.top(), Surface.height()), bottom = Covered(device.bottom(), Surface.height());
    if (left >= right || top >= bottom) return true;
    // The runs of each row the clip lets through (the whole row when nothing is clipped).
    std::vector<TMetaBox> runs;
    if (Now.clip)
        runs = Now.clip->Within(TMetaBox{left, top, right, bottom}).Boxes();
    else
        runs.push_back(TMetaBox{left, top, right, bottom});
    if (constantAlpha >= 255 && !perPixelAlpha) {
        SampleRuns(sampling, picture, runs, top, bottom,
                   [&](int y) { return reinterpret_cast<uint32_t*>(Surface.scanLine(y)); });
        return true;
    }
    // Blended, the pixels are laid out a band of rows at a time, clear around the runs, and the
    // toolkit blends each band as it is.
    const int rows = std::clamp(kBandPixels / (right - left), 1, bottom - top);
    QImage band(right - left, rows, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull()) return true;
    Painter.save();
    Painter.resetTransform();
    Painter.setOpacity(constantAlpha / 255.0);
    for (int from = top; from < bottom; from += rows) {
        band.fill(Qt::transparent);
        SampleRuns(sampling, picture, runs, from, std::min(from + rows, bottom),
                   [&](int y) { return reinterpret_cast<uint32_t*>(band.scanLine(y - from)) - left; });
        Painter.drawImage(QPoint(left, from), band, QRect(0, 0, band.width(), std::min(rows, bottom - from)));
    }
    Painter.restore();
    return true;
}

}  // namespace plat
