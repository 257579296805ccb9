#pragma once
#include <array>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {
class GameObject;
}

namespace driftline {

// A line drawn through two world points; the renderer draws it under the camera.
class LineRenderer : public engine::ComponentOf<LineRenderer> {
 public:
  float width = 0.03f;
  std::array<float, 4> color{0.1f, 0.1f, 0.1f, 1.0f};
  int sortingOrder = 0;

  void Stretch(engine::Vector3 initialPosition, engine::Vector3 finalPosition) {
    positions_ = {initialPosition, finalPosition};
  }
  const std::array<engine::Vector3, 2>& Positions() const { return positions_; }

 private:
  std::array<engine::Vector3, 2> positions_{};
};

// Keeps the line between the rod tip in use and the bait, after everything else has moved:
// before each drawn frame.
class FishingLine : public engine::ComponentOf<FishingLine> {
 public:
  LineRenderer* lineRenderer = nullptr;
  engine::GameObject* endPos = nullptr;
  // The first one active in the scene is the tip in use.
  std::vector<engine::GameObject*> rodTips;

 protected:
  void OnWillRender() override;
};

}  // namespace driftline
