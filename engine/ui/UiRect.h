#pragma once
#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned rectangle in canvas pixels, y up: (x, y) is the lower-left corner.
/// Width and height are normally >= 0; a negative size (over-shrunk by its sizeDelta)
/// contains no point.
struct UiRect {
    /// Left edge.
    float x = 0.0f;
    /// Bottom edge.
    float y = 0.0f;
    /// Extent to the right.
    float width = 0.0f;
    /// Extent upwards.
    float height = 0.0f;

    /// Lower-left corner.
    Vec2 min() const { return Vec2(x, y); }
    /// Upper-right corner.
    Vec2 max() const { return Vec2(x + width, y + height); }
    /// Right edge.
    float xMax() const { return x + width; }
    /// Top edge.
    float yMax() const { return y + height; }
    /// (width, height).
    Vec2 size() const { return Vec2(width, height); }
    /// Centre point.
    Vec2 center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    /// True when `p` lies inside or on an edge (so a shared edge belongs to both
    /// neighbours and draw order decides).
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    /// Exact equality of the four values.
    bool operator==(const UiRect& o) const = default;
};

}  // namespace engine
