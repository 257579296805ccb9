#pragma once

namespace engine {

// Linear RGBA, each channel 0..1. White at alpha 1 draws a sprite as it is; the draw colour of a
// sprite or widget multiplies its pixels.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Straight per-channel blend; t outside 0..1 is clamped so a late key never overshoots.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

}  // namespace engine
