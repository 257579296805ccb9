#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace driftline {

// One piece of drifting scenery (a cloud, a wave). It moves along x by movingRate every
// frame, after all other per-frame work: a rate per frame, not per second, so the scenery
// drifts with the frames the game runs. The frames are counted as they pass and the moves
// put into the transform when the piece is drawn or its position asked for, one by one as
// the frames would have made them, so a frame drawn late shows the piece where it belongs.
// A piece handed back to the pool keeps the moves it had not shown: Init places it anew.
class Backdrop : public engine::ComponentOf<Backdrop> {
 public:
  // World units per frame; the sign gives the direction. Set per template.
  float movingRate = 0;

  // Places the piece at (x, y) with z 0.
  void Init(engine::Vector2 position);
  // Its world position after the frames that have passed.
  engine::Vector3 Position();

 protected:
  void LateUpdate() override { ++pendingMoves_; }
  void OnWillRender() override { Move(); }

 private:
  void Move();

  int pendingMoves_ = 0;  // frames that have moved the piece since the transform was set
};

}  // namespace driftline
