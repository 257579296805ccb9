#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "primitives/GameEvent.h"

namespace engine {
class Animator;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace driftline {

struct FishModel;

// The bait at the end of the line. It shows the caught fish during the catch animation and,
// when that animation ends, lets the fishing loop go on to the next fish.
class BaitController : public engine::ComponentOf<BaitController> {
 public:
  engine::Animator* animator = nullptr;
  GameEvent* proceedToNextStageEvent = nullptr;
  const engine::Sprite* defaultfishBaitSprite = nullptr;
  engine::SpriteRenderer* fishBaitSprite = nullptr;
  engine::Vector3 initialPosition;

  void OnFishCaught(const FishModel& fishModel);
  // Bound to the end event of the catch animation.
  void OnFishCaughtAnimationEnd();
  void Reset();

 protected:
  void Start() override;
};

}  // namespace driftline
