#pragma once
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace driftline {

// One rarity star of an encyclopedia row: the filled star over an empty one.
class FishStarItem : public engine::ComponentOf<FishStarItem> {
 public:
  engine::GameObject* starActiveSprite = nullptr;

  void ShowStar(bool isActive);
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace driftline
