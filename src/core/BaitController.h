#pragma once
#include <cstdint>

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
  // A tap while the catch animation plays flips the caught fish in the bait: the line has
  // nothing to pull, but the player sees the tap was taken.
  static constexpr float FLIP_SECONDS = 0.25f;
  static constexpr float FLIP_SCALE = 1.3f;
  static constexpr float FLIP_DEGREES = 20;

  engine::Animator* animator = nullptr;
  GameEvent* proceedToNextStageEvent = nullptr;
  const engine::Sprite* defaultfishBaitSprite = nullptr;
  engine::SpriteRenderer* fishBaitSprite = nullptr;
  engine::Vector3 initialPosition;

  void OnFishCaught(const FishModel& fishModel);
  // Bound to the end event of the catch animation.
  void OnFishCaughtAnimationEnd();
  void Reset();
  // The pointer-down channel's handler.
  void OnTouchDown(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID);
  bool IsShowingCatch() const { return catching_; }
  bool IsFlipping() const { return flipSeconds_ >= 0; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PoseCaughtFish(float scale, float degrees);

  bool catching_ = false;
  float flipSeconds_ = -1;  // into the current flip; -1 when none
};

}  // namespace driftline
