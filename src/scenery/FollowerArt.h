#pragma once

#include "scenery/FishArt.h"

#include <cstdint>
#include <string>

namespace driftline {

enum class FollowerKind { Cat, Penguin, Otter, Seal, Turtle, Pelican, Frog, Crab };
enum class FollowerEyes { Round, Lashes, Slant };

// One companion animal's look. `cheering` draws the hit pose (limbs up, happy eyes);
// `silhouette` draws the not-yet-bought portrait in one muted tone.
struct FollowerArtParams {
  FollowerKind kind = FollowerKind::Cat;
  ArtColor bodyColor{242, 164, 90};
  ArtColor bellyColor{255, 246, 234};
  ArtColor accentColor{242, 154, 154};  // nose, beak, feet, shell, claws: the kind decides
  FollowerEyes eyes = FollowerEyes::Round;
  bool bow = false;
  ArtColor bowColor{232, 96, 106};
  float chubby = 1.0f;  // 0.85 .. 1.15, widens the body
  bool cheering = false;
  bool silhouette = false;
  bool operator==(const FollowerArtParams&) const = default;
};

// The parametric painter of the followers: simple, round, friendly animals.
class FollowerArt {
 public:
  static constexpr int SIZE = 256;
  static constexpr int KINDS = 8;

  // A complete SVG document of SIZE x SIZE, standing on a ground line near the bottom.
  static std::string Svg(const FollowerArtParams& params);

  // The look of one kind with seeded variation of shade, eyes, bow and build. Same inputs,
  // same params.
  static FollowerArtParams ParamsFor(FollowerKind kind, uint32_t seed);

  static const char* Name(FollowerKind kind);  // "cat", "penguin", …
};

}  // namespace driftline
