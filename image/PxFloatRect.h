#pragma once
// Fractional points and rectangles for reading an image between its pixels: plain values.

struct PxFloatPoint {
    float x = 0.0f;
    float y = 0.0f;

    void Clear();
    void Set(float newX, float newY);
};

// The first corner (x1, y1) holds the smaller coordinates, the second (x2, y2) the larger.
struct PxFloatRect {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;

    void Clear();
    void Set(float left, float bottom, float right, float top);
    void Assign(const PxFloatRect& other);
    float GetWidth() const;
    float GetHeight() const;
    float GetArea() const;
    PxFloatPoint GetCenter() const;
    // The overlap of the two rectangles; all 0 when they do not meet. Rectangles that only touch give
    // the shared edge (width or height 0), so a caller can tell touching from apart.
    PxFloatRect Intersect(const PxFloatRect& other) const;
};
