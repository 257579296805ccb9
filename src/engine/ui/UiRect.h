#pragma once
#include <algorithm>
#include <limits>

#include "engine/scene/Vector.h"

namespace engine {

// An axis-aligned rectangle: x, y is the bottom-left corner, y grows upwards (the same
// convention as screen and touch positions). Used for canvas-space and screen-space rects.
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }

  // Edges count as inside, so two rects that share an edge both take a point on it; the
  // event system then picks the one drawn on top.
  constexpr bool Contains(Vector2 p) const {
    return width >= 0 && height >= 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const UiRect&) const = default;

  static constexpr UiRect FromMinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

  // The common part; an empty rect (zero size, at the clamped corner) when they do not meet.
  static UiRect Intersect(const UiRect& a, const UiRect& b) {
    float x0 = std::max(a.xMin(), b.xMin());
    float y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::max(x0, std::min(a.xMax(), b.xMax()));
    float y1 = std::max(y0, std::min(a.yMax(), b.yMax()));
    return FromMinMax({x0, y0}, {x1, y1});
  }

  // Large enough to clip nothing.
  static constexpr UiRect Unbounded() {
    constexpr float big = std::numeric_limits<float>::max() / 4;
    return {-big, -big, 2 * big, 2 * big};
  }
};

}  // namespace engine
