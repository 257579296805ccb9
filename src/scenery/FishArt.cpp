/*
 * Draws a fish as SVG text from a set of parameters, and derives such parameters from a location,
 * a rarity and a seed. Svg bounds the inputs, has Layout fit a body into the canvas, then appends
 * the parts from back to front, so later ones cover earlier ones. The part helpers read the
 * outline's heights from Body, which keeps fins, belly and markings attached to its curves.
 * ParamsFor takes its choices from one seeded generator, so adding, removing or moving a draw
 * changes the choices after it.
 */
#include "scenery/FishArt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace driftline {

namespace {

const float PI = 3.14159265f;

// NaN and infinities become 0 first, as std::clamp would hand a NaN back and the later conversion
// to a byte needs a real number.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

// A finite value held inside [lo, hi]; NaN and infinities fall back to `fallback`.
float Bounded(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

std::string Num(float v) { return ArtNumber(v); }

}  // namespace

// Writes a number with at most one decimal, independent of the locale. 12.34 becomes 12.3 and 5
// loses its ".0"; -0.04 rounds to "-0.0", is cut to "-0" and ends as "0".
std::string ArtNumber(float v) {
  if (!std::isfinite(v)) v = 0.0f;
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::round(v * 10.0f) / 10.0f,
                                 std::chars_format::fixed, 1);
  // The conversion fails only when the digits outgrow the buffer, far beyond canvas coordinates;
  // the text is then empty.
  std::string s(buf.data(), ec == std::errc() ? end : buf.data());
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  if (s == "-0") s = "0";
  return s;
}

namespace {

struct Vec {
  float x = 0;
  float y = 0;
};

std::string P(Vec v) { return Num(v.x) + " " + Num(v.y); }

// The point at t on a cubic Bezier, as a weighted sum of its four control points. At t 0.5 the
// weights are 0.125, 0.375, 0.375 and 0.125.
Vec Cubic(const std::array<Vec, 4>& c, float t) {
  float u = 1 - t;
  float a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
  return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

// Small deterministic generator (splitmix32-style); the standard distributions differ between
// library vendors, so chance in the art never goes through them.
class ArtRandom {
 public:
  explicit ArtRandom(uint32_t seed) : state_(seed) {}
  // Steps the state by a constant, then mixes a copy of it. The sequence relies on uint32_t
  // wrapping on overflow.
  uint32_t Next() {
    state_ += 0x9E3779B9u;
    uint32_t z = state_;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
  }
  // A float holds 24 bits exactly, so the fraction stays below 1. With lo 2 and hi 4, a draw of
  // 0x80000000 gives 2 + 2 * 0.5 = 3.
  float Range(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) / float(1u << 24); }
  // Gives 0 to n - 1; n must be above 0, since it is the divisor.
  int Below(int n) { return int(Next() % uint32_t(n)); }

 private:
  uint32_t state_;
};

// The body outline: a top and a bottom cubic from the nose (left) to the tail root (right),
// with lookups of the outline's height at any x.
struct Body {
  float nx = 0, px = 0, cy = 0, len = 0, h = 0, ph = 0;
  std::array<Vec, 4> top{}, bottom{};
  std::vector<Vec> topPts, bottomPts;  // both sampled with x ascending

  // Interpolates between the two samples around x and holds the end heights beyond them. The list
  // must not be empty and its x must ascend. Between (10, 4) and (20, 8), x 15 gives t 0.5 and
  // height 6.
  static float YAt(const std::vector<Vec>& pts, float x) {
    if (x <= pts.front().x) return pts.front().y;
    for (size_t i = 1; i < pts.size(); ++i) {
      if (x <= pts[i].x) {
        float span = pts[i].x - pts[i - 1].x;
        // Two samples at the same x would divide by zero, so the earlier height is taken.
        float t = span > 0 ? (x - pts[i - 1].x) / span : 0;
        return pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t;
      }
    }
    return pts.back().y;
  }
  float TopY(float x) const { return YAt(topPts, x); }
  float BottomY(float x) const { return YAt(bottomPts, x); }
  // Turns a fraction of the body length into x: 0 is the nose, 1 the tail root.
  float X(float f) const { return nx + len * f; }
  std::string Path() const {
    return "M" + P(top[0]) + " C" + P(top[1]) + " " + P(top[2]) + " " + P(top[3]) + " L" + P(bottom[0]) + " C" +
           P(bottom[1]) + " " + P(bottom[2]) + " " + P(bottom[3]) + " Z";
  }
  // The outline without the seam at the tail root, so the tail reads as one with the body.
  std::string OutlinePath() const {
    return "M" + P(top[3]) + " C" + P(top[2]) + " " + P(top[1]) + " " + P(top[0]) + " M" + P(bottom[3]) + " C" +
           P(bottom[2]) + " " + P(bottom[1]) + " " + P(bottom[0]);
  }
};

struct Sanitised {
  float ratio, belly, fin, eye;
  int count;
};

// Brings raw parameters into the ranges the drawing is built for: a lengthToHeight of 9 becomes 5,
// and NaN becomes 2.4. The count ends up between 1 and 8.
Sanitised Sanitise(const FishArtParams& p) {
  return {Bounded(p.lengthToHeight, 1.2f, 5.0f, 2.4f), Bounded(p.bellyCurve, 0.5f, 1.8f, 1.0f),
          Bounded(p.finSize, 0.3f, 2.5f, 1.0f), Bounded(p.eyeSize, 0.4f, 2.2f, 1.0f), std::clamp(p.patternCount, 1, 8)};
}

// Fits body, fins and tail into the canvas, largest first, centred.
Body Layout(const Sanitised& s) {
  const float W = float(FishArt::WIDTH), H = float(FishArt::HEIGHT);
  // The tail's length as a share of the body's. Tail repeats this formula, so the two must change
  // together. At fin 1 the share is 0.36, and body plus tail fill the width less 18.
  float tailRatio = 0.30f + 0.06f * s.fin;
  float len = (W - 18) / (1 + tailRatio);
  float h = len / s.ratio;
  float dorsal = h * 0.30f * s.fin, ventral = h * 0.2f * s.fin;
  // The height from the dorsal tip to the lowest fin tip. With h 100, fin 1 and belly 1 it is 30 +
  // 50 + 52 + 20 = 152.
  float need = dorsal + h * 0.5f + h * 0.52f * s.belly + ventral;
  float tailH = h * (0.8f + 0.2f * s.fin);
  // One factor for all sizes keeps the proportions. The cap of 1 means a fish that already fits is
  // not enlarged.
  float k = std::min({1.0f, (H - 12) / need, (H - 12) / tailH});
  len *= k, h *= k, dorsal *= k, ventral *= k, need *= k;
  Body b;
  b.len = len;
  b.h = h;
  b.ph = h * 0.12f;
  b.nx = (W - len * (1 + tailRatio)) / 2;
  b.px = b.nx + len;
  // Starts at the top of the centred height and steps down past the dorsal fin and the upper half
  // of the body.
  b.cy = (H - need) / 2 + dorsal + h * 0.5f;
  float cy = b.cy;
  b.top = {Vec{b.nx, cy + 0.04f * h}, Vec{b.X(0.05f), cy - 0.62f * h}, Vec{b.X(0.6f), cy - 0.62f * h},
           Vec{b.px, cy - b.ph}};
  b.bottom = {Vec{b.px, cy + b.ph}, Vec{b.X(0.62f), cy + 0.6f * h * s.belly}, Vec{b.X(0.06f), cy + 0.56f * h * s.belly},
              Vec{b.nx, cy + 0.04f * h}};
  for (int i = 0; i <= 48; ++i) {
    float t = float(i) / 48;
    b.topPts.push_back(Cubic(b.top, t));
    // The bottom curve runs from tail to nose, so it is sampled backwards to give the ascending x
    // that YAt needs.
    b.bottomPts.push_back(Cubic(b.bottom, 1 - t));
  }
  return b;
}

std::string Shape(const std::string& d, ArtColor fill, ArtColor stroke, float width, const std::string& extra = "") {
  return "<path d=\"" + d + "\" fill=\"" + fill.Hex() + "\" stroke=\"" + stroke.Hex() + "\" stroke-width=\"" +
         Num(width) + "\" stroke-linejoin=\"round\"" + extra + "/>\n";
}

std::string Line(const std::string& d, ArtColor stroke, float width, float opacity = 1.0f) {
  std::string s = "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + stroke.Hex() + "\" stroke-width=\"" + Num(width) +
                  "\" stroke-linecap=\"round\"";
  if (opacity < 1.0f) s += " opacity=\"" + Num(opacity) + "\"";
  return s + "/>\n";
}

std::string Tail(const Body& b, const Sanitised& s, FishTail type, ArtColor fin) {
  float lt = b.len * (0.30f + 0.06f * s.fin);
  float ht = std::min(b.h * (0.8f + 0.2f * s.fin), float(FishArt::HEIGHT) - 12);
  // The tail begins 8 units inside the body, so no gap shows where the two meet.
  float x0 = b.px - 8, px = b.px, cy = b.cy, ph = b.ph;
  std::string d;
  if (type == FishTail::Fork) {
    d = "M" + P({x0, cy - ph}) + " Q" + P({px + 0.45f * lt, cy - ph * 1.2f}) + " " + P({px + lt, cy - ht / 2}) + " Q" +
        P({px + 0.7f * lt, cy - ht * 0.12f}) + " " + P({px + 0.45f * lt, cy}) + " Q" +
        P({px + 0.7f * lt, cy + ht * 0.12f}) + " " + P({px + lt, cy + ht / 2}) + " Q" +
        P({px + 0.45f * lt, cy + ph * 1.2f}) + " " + P({x0, cy + ph}) + " Z";
  } else if (type == FishTail::Round) {
    d = "M" + P({x0, cy - ph}) + " C" + P({px + 0.3f * lt, cy - ph}) + " " + P({px + 0.45f * lt, cy - ht / 2}) + " " +
        P({px + 0.78f * lt, cy - ht * 0.42f}) + " Q" + P({px + 1.12f * lt, cy}) + " " +
        P({px + 0.78f * lt, cy + ht * 0.42f}) + " C" + P({px + 0.45f * lt, cy + ht / 2}) + " " +
        P({px + 0.3f * lt, cy + ph}) + " " + P({x0, cy + ph}) + " Z";
  } else {
    d = "M" + P({x0, cy - ph}) + " L" + P({px + 0.88f * lt, cy - ht / 2});
    const int scallops = 4;
    for (int i = 0; i < scallops; ++i) {
      float t0 = float(i) / scallops, t1 = float(i + 1) / scallops, tm = (t0 + t1) / 2;
      // A point on the fan's rear edge, t going from top to bottom; the sine bulges the middle
      // backwards and out pushes further. The second scallop runs from t 0.25 to 0.5, with its
      // control point at 0.375 pushed out by 0.12 of the tail length.
      auto edge = [&](float t, float out) {
        return Vec{px + lt * (0.88f + 0.12f * std::sin(PI * t) + out), cy - ht / 2 + ht * t};
      };
      d += " Q" + P(edge(tm, 0.12f)) + " " + P(edge(t1, 0));
    }
    d += " L" + P({x0, cy + ph}) + " Z";
  }
  std::string out = Shape(d, fin, fin.Darker(0.5f), 3.5f);
  // Three rays spread from the root: their offset from the centre line grows from a share of ph to
  // a share of ht.
  for (float a : {-0.28f, 0.0f, 0.28f}) {
    out += Line("M" + P({px + 2, cy + a * ph}) + " L" + P({px + 0.72f * lt, cy + a * ht * 1.15f}), fin.Darker(0.22f),
                2.5f, 0.8f);
  }
  return out;
}

std::string Fins(const Body& b, const Sanitised& s, ArtColor fin) {
  ArtColor edge = fin.Darker(0.5f);
  // The same factors as in Layout, which reserved room for these heights; changing them only here
  // could push a fin off the canvas.
  float dh = b.h * 0.30f * s.fin, vh = b.h * 0.2f * s.fin;
  // dorsal: a sail rising from the back
  float xa = b.X(0.3f), xb = b.X(std::min(0.78f, 0.62f + 0.06f * s.fin)), w = xb - xa;
  Vec peak{xa + 0.5f * w, b.TopY(xa + 0.5f * w) - dh};
  // Both ends of the root lie 5 units below the back line, so the fin stays joined to the body
  // along the curve.
  std::string d = "M" + P({xa, b.TopY(xa) + 5}) + " Q" + P({xa + 0.08f * w, b.TopY(xa) - dh * 0.9f}) + " " + P(peak) +
                  " Q" + P({xb - 0.12f * w, b.TopY(xb) - dh * 0.2f}) + " " + P({xb, b.TopY(xb) + 5}) + " Z";
  std::string out = Shape(d, fin, edge, 3.5f);
  for (float f : {0.3f, 0.55f}) {
    float x = xa + f * w;
    out += Line("M" + P({x, b.TopY(x) + 1}) + " L" + P({x + 0.1f * w, b.TopY(x) - dh * 0.7f}), fin.Darker(0.22f), 2.2f,
                0.8f);
  }
  // anal and pelvic fins hang under the belly
  for (auto [fa, fb, size] : {std::array<float, 3>{0.62f, 0.8f, 1.0f}, std::array<float, 3>{0.34f, 0.46f, 0.8f}}) {
    // Each entry holds the root's start and end as body fractions, then a scale for the drop: the
    // front fin hangs 0.8 times as deep as the rear one.
    float ua = b.X(fa), ub = b.X(fb), uw = ub - ua;
    Vec tip{ua + 0.65f * uw, b.BottomY(ua + 0.65f * uw) + vh * size};
    std::string u = "M" + P({ua, b.BottomY(ua) - 5}) + " Q" + P({ua + 0.2f * uw, b.BottomY(ua) + vh * size * 0.8f}) +
                    " " + P(tip) + " Q" + P({ub, b.BottomY(ub) + vh * size * 0.3f}) + " " + P({ub, b.BottomY(ub) - 5}) +
                    " Z";
    out += Shape(u, fin, edge, 3.5f);
  }
  return out;
}

std::string Pectoral(const Body& b, const Sanitised& s, ArtColor fin) {
  Vec base{b.X(0.3f), b.cy + 0.1f * b.h};
  // The square root damps the growth: a fin size of 2.25 makes this fin only 1.5 times as long.
  float reach = b.len * 0.16f * std::sqrt(s.fin);
  Vec tip{base.x + reach, base.y + 0.18f * b.h * std::sqrt(s.fin)};
  std::string d = "M" + P(base) + " Q" + P({base.x + reach * 0.5f, base.y - 0.12f * b.h}) + " " + P(tip) + " Q" +
                  P({base.x + reach * 0.2f, base.y + 0.14f * b.h}) + " " + P(base) + " Z";
  std::string out = Shape(d, fin.Lighter(0.15f), fin.Darker(0.5f), 3.0f);
  out += Line("M" + P({base.x + 3, base.y}) + " L" + P({tip.x - reach * 0.25f, tip.y - 0.05f * b.h}), fin.Darker(0.2f),
              2.0f, 0.8f);
  return out;
}

std::string Belly(const Body& b, ArtColor belly) {
  std::string d;
  const int n = 24;
  for (int i = 0; i <= n; ++i) {  // dividing line, nose to tail
    float x = b.nx + 2 + (b.px - b.nx - 4) * float(i) / n;
    float y = b.TopY(x) + (b.BottomY(x) - b.TopY(x)) * 0.56f;
    d += (i == 0 ? "M" : " L") + P({x, y});
  }
  for (int i = n; i >= 0; --i) {  // back along the belly edge
    float x = b.nx + 2 + (b.px - b.nx - 4) * float(i) / n;
    d += " L" + P({x, b.BottomY(x) - 1});
  }
  return "<path d=\"" + d + " Z\" fill=\"" + belly.Hex() + "\"/>\n";
}

std::string Stripes(const Body& b, int count, ArtColor colour) {
  std::string out;
  float from = b.X(0.32f), to = b.px - b.len * 0.14f, w = b.len * 0.055f;
  for (int i = 0; i < count; ++i) {
    // A single stripe goes in the middle, which also avoids dividing by count - 1 = 0. Three
    // stripes stand at the start, middle and end of the range.
    float xc = count == 1 ? (from + to) / 2 : from + (to - from) * float(i) / float(count - 1);
    float x1 = xc - w / 2, x2 = xc + w / 2;
    std::string d;
    for (int k = 0; k <= 4; ++k) {
      float x = x1 + (x2 - x1) * float(k) / 4;
      d += (k == 0 ? "M" : " L") + P({x, b.TopY(x) + 2.5f});
    }
    for (int k = 4; k >= 0; --k) {
      float x = x1 + (x2 - x1) * float(k) / 4 - 0.04f * b.len;  // a slight backward slant
      d += " L" + P({x, b.BottomY(x) - 2.5f});
    }
    out += "<path d=\"" + d + " Z\" fill=\"" + colour.Hex() + "\" opacity=\"0.85\"/>\n";
  }
  return out;
}

// Places circles by trial: a count of 3 allows 36 attempts for at most 6 spots. A crowded or thin
// body may end up with fewer.
std::string Spots(const Body& b, int count, uint32_t seed, ArtColor colour, float eyeX, float eyeR) {
  ArtRandom rng(seed ^ 0x5A17u);
  std::string out;
  std::vector<std::array<float, 3>> placed;
  for (int attempt = 0; attempt < count * 12 && int(placed.size()) < count * 2; ++attempt) {
    float r = b.h * rng.Range(0.05f, 0.09f);
    float x = rng.Range(b.X(0.28f), b.px - b.len * 0.1f);
    // The centre's range keeps the whole circle 3 units below the back and within the upper 62% of
    // the body's depth.
    float lo = b.TopY(x) + r + 3, hi = b.TopY(x) + (b.BottomY(x) - b.TopY(x)) * 0.62f - r;
    // Skips a spot that has no room or would touch the eye. This comes before y is drawn, so such
    // an attempt uses two numbers and a full one three; reordering the draws would shift the later
    // spots.
    if (hi <= lo || x - r < eyeX + eyeR + 2) continue;
    float y = rng.Range(lo, hi);
    bool apart = std::all_of(placed.begin(), placed.end(), [&](const std::array<float, 3>& o) {
      // Centres must be further apart than both radii plus a gap of 3.
      return std::hypot(o[0] - x, o[1] - y) > o[2] + r + 3;
    });
    if (!apart) continue;
    placed.push_back({x, y, r});
    out += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" fill=\"" + colour.Hex() +
           "\" opacity=\"0.9\"/>\n";
  }
  return out;
}

std::string Twinkle(Vec c, float r) {
  // kept whole inside the canvas, outline included
  c.x = std::clamp(c.x, r + 3, float(FishArt::WIDTH) - r - 3);
  c.y = std::clamp(c.y, r + 3, float(FishArt::HEIGHT) - r - 3);
  std::string d;
  for (int i = 0; i < 4; ++i) {
    // The first angle is -90 degrees, the top tip, as y grows downward in SVG. Each quarter turn
    // runs to the next tip through a control point at 0.22 of the radius, which pinches the sides
    // inward.
    float a0 = PI / 2 * float(i) - PI / 2, a1 = a0 + PI / 2, am = (a0 + a1) / 2;
    Vec p{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    Vec q{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    Vec m{c.x + r * 0.22f * std::cos(am), c.y + r * 0.22f * std::sin(am)};
    d += (i == 0 ? "M" + P(p) : std::string()) + " Q" + P(m) + " " + P(q);
  }
  return Shape(d + " Z", ArtColor{255, 244, 184}, ArtColor{232, 183, 62}, 2.0f);
}

}  // namespace

ArtColor ArtColor::FromHsl(float h, float s, float l) {
  // Callers add offsets that may leave the circle. The second fmod handles both sides: -30 becomes
  // 330 and 370 becomes 10.
  h = std::isfinite(h) ? std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) : 0.0f;
  s = Clamp01(s);
  l = Clamp01(l);
  // c is the gap between the strongest and weakest channel, x the middle channel and m the lift
  // added to all three. Hue 60 at full saturation and lightness 0.5 gives c 1, x 1 and m 0, so the
  // result is 255, 255, 0.
  float c = (1 - std::fabs(2 * l - 1)) * s;
  float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
  float m = l - c / 2;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  auto byte = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(r + m), byte(g + m), byte(b + m)};
}

ArtColor ArtColor::Mix(ArtColor o, float t) const {
  t = Clamp01(t);
  // The difference is taken in float so that it may be negative: 200 towards 100 at t 0.25 gives
  // 175.
  auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t)); };
  return {mix(r, o.r), mix(g, o.g), mix(b, o.b)};
}

float ArtColor::Saturation() const {
  float mx = float(std::max({r, g, b})) / 255.0f, mn = float(std::min({r, g, b})) / 255.0f;
  float l = (mx + mn) / 2;
  // Greys leave early; for black and white the division below would be 0 by 0.
  if (mx == mn) return 0.0f;
  return (mx - mn) / (1 - std::fabs(2 * l - 1));
}

std::string ArtColor::Hex() const {
  const char* digits = "0123456789abcdef";
  std::string s = "#";
  for (uint8_t v : {r, g, b}) {
    // High four bits first, two digits for every channel, so 171 gives "ab" and 5 gives "05".
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

std::string FishArt::Svg(const FishArtParams& p) {
  Sanitised s = Sanitise(p);
  Body b = Layout(s);
  ArtColor outline = p.bodyColor.Darker(0.55f);
  // std::clamp needs its lower bound not to exceed the upper one, so the body must be at least 20
  // units high.
  float eyeR = std::clamp(b.h * 0.085f * s.eye, 4.0f, b.h * 0.2f);
  // A large eye is moved back from its usual place to keep its rim 7 units behind the nose.
  Vec eye{std::max(b.X(0.16f), b.nx + eyeR + 7), b.cy - 0.1f * b.h};

  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(WIDTH) + "\" height=\"" +
                    std::to_string(HEIGHT) + "\" viewBox=\"0 0 " + std::to_string(WIDTH) + " " +
                    std::to_string(HEIGHT) + "\">\n";
  // The overlay further down refers to this gradient by its id, so both must test the same
  // pattern. It is clear up to a fifth of the body and reaches 0.9 opacity at the tail root.
  if (p.pattern == FishPattern::Gradient) {
    out += "<defs>\n<linearGradient id=\"sheen\" gradientUnits=\"userSpaceOnUse\" x1=\"" + Num(b.nx) +
           "\" y1=\"0\" x2=\"" + Num(b.px) + "\" y2=\"0\"><stop offset=\"0.2\" stop-color=\"" + p.patternColor.Hex() +
           "\" stop-opacity=\"0\"/><stop offset=\"1\" stop-color=\"" + p.patternColor.Hex() +
           "\" stop-opacity=\"0.9\"/></linearGradient>\n</defs>\n";
  }
  // Tail and fins come before the body, whose fill then hides their roots.
  out += Tail(b, s, p.tail, p.finColor);
  out += Fins(b, s, p.finColor);
  out += "<path d=\"" + b.Path() + "\" fill=\"" + p.bodyColor.Hex() + "\"/>\n";
  out += Belly(b, p.bellyColor);
  if (p.pattern == FishPattern::Stripes) out += Stripes(b, s.count, p.patternColor);
  if (p.pattern == FishPattern::Spots) out += Spots(b, s.count, p.patternSeed, p.patternColor, eye.x, eyeR);
  if (p.pattern == FishPattern::Gradient) out += "<path d=\"" + b.Path() + "\" fill=\"url(#sheen)\"/>\n";
  std::string shine;
  for (int i = 0; i <= 8; ++i) {
    // The highlight follows the back from 24% to 60% of the length, lowered by 13% of the body
    // height.
    float x = b.X(0.24f + 0.36f * float(i) / 8);
    shine += (i == 0 ? "M" : " L") + P({x, b.TopY(x) + 0.13f * b.h});
  }
  out += Line(shine, p.bodyColor.Lighter(0.6f), std::clamp(b.h * 0.05f, 3.0f, 7.0f), 0.7f);
  float g = b.X(0.27f);
  // The ends lie 22% and 78% of the way down the body at this x; the control point bows the line
  // towards the nose.
  float gy1 = b.TopY(g) + (b.BottomY(g) - b.TopY(g)) * 0.22f, gy2 = b.TopY(g) + (b.BottomY(g) - b.TopY(g)) * 0.78f;
  out += Line("M" + P({g, gy1}) + " Q" + P({g - 0.07f * b.len, (gy1 + gy2) / 2}) + " " + P({g, gy2}), outline, 3.0f,
              0.55f);
  out += Pectoral(b, s, p.finColor);
  // Drawn after the markings and the pectoral fin, so the body's edge stays unbroken over them.
  out += Line(b.OutlinePath(), outline, 3.5f);
  out += "<circle cx=\"" + Num(eye.x) + "\" cy=\"" + Num(eye.y) + "\" r=\"" + Num(eyeR) +
         "\" fill=\"#ffffff\" stroke=\"" + outline.Hex() + "\" stroke-width=\"2.5\"/>\n";
  out += "<circle cx=\"" + Num(eye.x - eyeR * 0.15f) + "\" cy=\"" + Num(eye.y) + "\" r=\"" + Num(eyeR * 0.62f) +
         "\" fill=\"#2b2433\"/>\n";
  out += "<circle cx=\"" + Num(eye.x - eyeR * 0.35f) + "\" cy=\"" + Num(eye.y - eyeR * 0.3f) + "\" r=\"" +
         Num(std::max(1.2f, eyeR * 0.22f)) + "\" fill=\"#ffffff\"/>\n";
  float my = b.cy + 0.12f * b.h;
  out += Line("M" + P({b.nx + 3, my - 0.02f * b.h}) + " Q" + P({b.X(0.04f), my + 0.04f * b.h}) + " " +
                  P({b.X(0.08f), my - 0.01f * b.h}),
              outline, 2.6f);
  if (p.sparkles) {
    // Twinkle moves a centre that lies too near the border, so these positions need no check of
    // their own.
    out += Twinkle({b.X(0.5f), b.cy - b.h * 0.5f - b.h * 0.3f * s.fin - 4}, 11);
    out += Twinkle({b.px + 8, b.cy + b.h * 0.55f}, 8);
    out += Twinkle({b.nx + 4, b.cy - b.h * 0.45f}, 7);
  }
  out += "</svg>\n";
  return out;
}

namespace {

struct Palette {
  std::array<float, 4> hues;
  float saturation;  // of the commonest fish
  float lightness;
};

// PacificOcean, NileRiver, Swamp, SeaOfJapan, Arctic.
const std::array<Palette, FishArt::LOCATIONS> PALETTES = {{
    {{198, 178, 48, 14}, 0.42f, 0.56f},
    {{36, 78, 24, 205}, 0.32f, 0.54f},
    {{96, 72, 32, 150}, 0.30f, 0.46f},
    {{356, 12, 335, 215}, 0.42f, 0.58f},
    {{200, 215, 188, 255}, 0.20f, 0.70f},
}};

// Plain occurs only at rarity 0, in three of four rolls. The default case uses no draw, while the
// others use one, so the generator's position afterwards depends on the rarity.
FishPattern PatternFor(int rarity, ArtRandom& rng) {
  switch (rarity) {
    case 0: return rng.Below(4) == 0 ? FishPattern::Stripes : FishPattern::Plain;
    case 1: return rng.Below(2) == 0 ? FishPattern::Stripes : FishPattern::Spots;
    case 2: return std::array{FishPattern::Stripes, FishPattern::Spots, FishPattern::Gradient}[rng.Below(3)];
    case 3: return rng.Below(3) == 0 ? FishPattern::Spots : FishPattern::Gradient;
    default: return FishPattern::Gradient;
  }
}

}  // namespace

FishArtParams FishArt::ParamsFor(int location, int rarity, uint32_t seed) {
  // Out-of-range input is pulled to the nearest valid value, which also keeps the palette index
  // inside the table.
  location = std::clamp(location, 0, LOCATIONS - 1);
  rarity = std::clamp(rarity, 0, RARITIES - 1);
  // Folds location and rarity into the seed, so one seed gives different fish in different places.
  // Location 2 and rarity 3 add the key 262 + 51 + 1 = 314.
  ArtRandom rng(seed * 2654435761u ^ uint32_t(location * 131 + rarity * 17 + 1));
  const Palette& pal = PALETTES[size_t(location)];
  float r = float(rarity);

  FishArtParams p;
  p.lengthToHeight = rng.Range(1.8f, 3.3f);
  p.bellyCurve = rng.Range(0.8f, 1.35f);
  int tailRoll = rng.Below(10) + rarity;  // fans grow likelier with rarity
  // Rarity 0 rolls 0 to 9: five Fork, four Round, one Fan. Rarity 3 rolls 3 to 12: two Fork, four
  // Round, four Fan.
  p.tail = tailRoll < 5 ? FishTail::Fork : tailRoll < 9 ? FishTail::Round : FishTail::Fan;
  p.finSize = 0.75f + 0.22f * r + rng.Range(-0.06f, 0.06f);
  p.eyeSize = rng.Range(0.85f, 1.25f) + 0.04f * r;
  p.pattern = PatternFor(rarity, rng);
  // The halving is in integers: rarity 3 adds 1, giving 3 to 5.
  p.patternCount = 2 + rng.Below(3) + rarity / 2;
  p.patternSeed = rng.Next();
  p.sparkles = rarity == RARITIES - 1;

  float hue = pal.hues[size_t(rng.Below(4))] + rng.Range(-12, 12);
  // Each rarity step adds 0.13: a base of 0.42 at rarity 3 gives 0.81, give or take 0.04. The cap
  // holds back the highest sums.
  float sat = std::min(0.95f, pal.saturation + 0.13f * r + rng.Range(-0.04f, 0.04f));
  float light = pal.lightness + rng.Range(-0.05f, 0.05f) + (rarity >= 3 ? 0.03f : 0.0f);
  p.bodyColor = ArtColor::FromHsl(hue, sat, light);
  p.bellyColor = ArtColor::FromHsl(hue + 20, sat * 0.5f, 0.88f);
  if (rarity >= 3) {  // rare fish wear contrasting fins and markings
    // 150 to 210 degrees away is roughly the opposite side of the colour circle; sums past 360 are
    // wrapped by FromHsl.
    float accent = hue + rng.Range(150, 210);
    p.finColor = ArtColor::FromHsl(accent, std::min(0.95f, sat + 0.1f), 0.6f);
    p.patternColor = rarity == RARITIES - 1 ? ArtColor::FromHsl(46, 0.92f, 0.6f) : ArtColor::FromHsl(accent, sat, 0.5f);
  } else {
    // Commoner fish keep fins and markings within 25 degrees of the body's hue and set them off by
    // making them darker.
    p.finColor = ArtColor::FromHsl(hue + rng.Range(-25, 25), sat, light - 0.06f);
    p.patternColor = ArtColor::FromHsl(hue + rng.Range(-20, 20), std::min(0.95f, sat + 0.1f), light - 0.2f);
  }
  return p;
}

}  // namespace driftline
