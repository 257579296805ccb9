/*
 * Provides the 2D and 3D float vectors used for placement and screen geometry, with arithmetic,
 * length and interpolation. Operations return new values except the compound assignments, which
 * are built on the plain operators. A Vector2 turns into a Vector3 silently, while the way back
 * drops z and must be written out.
 */
#pragma once
#include <cmath>

namespace engine {

// Small value types for positions, scales and screen points. Plain aggregates so that
// components can hold them as public fields and tests can compare them directly.
struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // A length of 1e-12 or less gives the zero vector rather than a division by almost nothing, so
  // callers can't count on a result of length 1.
  Vector2 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? Vector2{x / m, y / m} : Vector2{};
  }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // There is no check for zero: dividing by 0 gives infinities or NaN.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  // Compares components exactly, with no tolerance, so values reached by different roundings can
  // differ.
  constexpr bool operator==(const Vector2&) const = default;

  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // t is clamped to [0, 1], so there is no extrapolation: from (2, 0) to (10, 0), t = 0.25 gives
  // (4, 0) and t = 1.5 gives (10, 0).
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue = 0) : x(xValue), y(yValue), z(zValue) {}
  // A 2D point widens implicitly (z = 0), as screen and touch positions do; narrowing is explicit.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT(google-explicit-constructor)
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  // Component-wise product, as used for scales.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // z counts too: from the origin to (3, 4, 12) is 13, though the same points as Vector2 are 5
  // apart.
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // Steps along the straight line without overshooting: from the origin towards (3, 4, 0) with
  // maxDistance 2, the length is 5 and the result (1.2, 1.6, 0).
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning target itself makes arrival exact, so a caller can test for it with ==. The second
    // test keeps a tiny m out of the division below.
    if (m <= maxDistance || m < 1e-12f) return target;
    return current + d / m * maxDistance;
  }
};

// The member operators need the vector on the left; these allow 2 * v as well.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
