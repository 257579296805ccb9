#pragma once

#include <cstdint>
#include <string>

namespace driftline {

// An sRGB colour for generated art.
struct ArtColor {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;

  // h in degrees (any value, wrapped), s and l in 0..1 (clamped).
  static ArtColor FromHsl(float h, float s, float l);
  ArtColor Mix(ArtColor other, float t) const;
  ArtColor Darker(float amount) const { return Mix(ArtColor{30, 22, 40}, amount); }
  ArtColor Lighter(float amount) const { return Mix(ArtColor{255, 255, 255}, amount); }
  float Saturation() const;
  std::string Hex() const;  // "#rrggbb"
  bool operator==(const ArtColor&) const = default;
};

// Locale-independent SVG number text with one decimal ("12.5", "-3").
std::string ArtNumber(float v);

enum class FishTail { Fork, Round, Fan };
enum class FishPattern { Plain, Stripes, Spots, Gradient };

// Everything that shapes and colours one generated fish. Out-of-range values are clamped
// when drawn, so any params give a drawable fish.
struct FishArtParams {
  float lengthToHeight = 2.4f;  // body length over body height, 1.2 .. 5
  float bellyCurve = 1.0f;  // 0.5 flat belly .. 1.8 round belly
  FishTail tail = FishTail::Fork;
  float finSize = 1.0f;  // 0.3 .. 2.5
  float eyeSize = 1.0f;  // 0.4 .. 2.2
  FishPattern pattern = FishPattern::Plain;
  int patternCount = 3;  // stripes or spots, 1 .. 8
  uint32_t patternSeed = 0;  // places the spots
  bool sparkles = false;  // twinkles around the fish, for the rarest
  ArtColor bodyColor{110, 170, 210};
  ArtColor bellyColor{235, 245, 250};
  ArtColor finColor{90, 140, 190};
  ArtColor patternColor{60, 100, 150};
  bool operator==(const FishArtParams&) const = default;
};

// The parametric fish painter: every species' sprite comes from a FishArtParams.
class FishArt {
 public:
  static constexpr int WIDTH = 256;
  static constexpr int HEIGHT = 160;
  static constexpr int LOCATIONS = 5;
  static constexpr int RARITIES = 5;

  // A complete SVG document of WIDTH x HEIGHT, facing left, using only shapes, paths, fills,
  // strokes, opacity and user-space gradients.
  static std::string Svg(const FishArtParams& params);

  // The look of a species: location (0..4) picks the palette, rarity (0..4) how bright,
  // patterned and finned it is; seed varies the rest. Same inputs, same params. Values
  // outside the ranges are clamped.
  static FishArtParams ParamsFor(int location, int rarity, uint32_t seed);
};

}  // namespace driftline
