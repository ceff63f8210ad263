// Fractional points and rectangles.
#include "image/PxFloatRect.h"

#include <algorithm>

void PxFloatPoint::Clear() { Set(0.0f, 0.0f); }

void PxFloatPoint::Set(float newX, float newY) {
    x = newX;
    y = newY;
}

void PxFloatRect::Clear() { Set(0.0f, 0.0f, 0.0f, 0.0f); }

void PxFloatRect::Set(float left, float bottom, float right, float top) {
    x1 = left;
    y1 = bottom;
    x2 = right;
    y2 = top;
}

void PxFloatRect::Assign(const PxFloatRect& other) { *this = other; }

// Width and height are signed differences, negative when the corners are reversed; GetArea
// multiplies them as they are, so two reversed sides give a positive area.
float PxFloatRect::GetWidth() const { return x2 - x1; }

float PxFloatRect::GetHeight() const { return y2 - y1; }

float PxFloatRect::GetArea() const { return GetWidth() * GetHeight(); }

PxFloatPoint PxFloatRect::GetCenter() const {
    PxFloatPoint centre;
    // The centre is the midpoint of each pair: (0, 0) to (4, 2) gives (2, 1).
    centre.Set((x1 + x2) / 2.0f, (y1 + y2) / 2.0f);
    return centre;
}

PxFloatRect PxFloatRect::Intersect(const PxFloatRect& other) const {
    PxFloatRect overlap;
    overlap.Set(std::max(x1, other.x1), std::max(y1, other.y1), std::min(x2, other.x2),
                std::min(y2, other.y2));
    // The strict comparisons keep a zero-width or zero-height overlap when the rectangles only
    // touch; only a real gap clears the result to all zeros.
    if (overlap.x1 > overlap.x2 || overlap.y1 > overlap.y2) overlap.Clear();
    return overlap;
}
