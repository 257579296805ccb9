#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace driftline {

// Keeps a label of the canvas over a point of the world: the object's own position is read
// as a world position (where the game places it) and its rect is pinned at that point as
// the main camera shows it, drifting upwards while it is shown. The floating damage numbers
// use it, so they are drawn with the canvas above the alpaca.
class WorldAnchoredLabel : public engine::ComponentOf<WorldAnchoredLabel> {
 public:
  float riseSpeed = 0.8f;  // world units per real second

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  double shownAt_ = 0;
  // Looked up when shown: the pool hands the label out under the same holder every time.
  engine::RectTransform* rect_ = nullptr;
  const engine::Canvas* canvas_ = nullptr;
};

}  // namespace driftline
