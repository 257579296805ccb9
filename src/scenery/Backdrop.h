#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace driftline {

// One piece of drifting scenery (a cloud, a wave). It moves along x by movingRate every
// frame, after all other per-frame work: a rate per frame, not per second, so the scenery
// drifts with the frames the game runs.
class Backdrop : public engine::ComponentOf<Backdrop> {
 public:
  // World units per frame; the sign gives the direction. Set per template.
  float movingRate = 0;

  // Places the piece at (x, y) with z 0.
  void Init(engine::Vector2 position);

 protected:
  void LateUpdate() override;
};

}  // namespace driftline
