/*
 * Runs the bait through one catch: OnFishCaught shows the fish and fires the animation trigger,
 * and the animation's end resets the bait and raises the event for the next stage. In between,
 * catching_ lets a new touch start a short flip, which Update advances and poses frame by frame.
 */
#include "core/BaitController.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "core/FishModel.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/SteadySine.h"
#include "engine/runtime/Time.h"

namespace driftline {

namespace {
constexpr std::string_view FISH_CAUGHT = "FishCaught";
}

// Reset moves the bait back to this position.
void BaitController::Start() { initialPosition = transform().position(); }

void BaitController::OnFishCaught(const FishModel& fishModel) {
  if (fishBaitSprite != nullptr) fishBaitSprite->sprite = fishModel.fishSprite;
  if (animator != nullptr) {
    animator->ResetTrigger(FISH_CAUGHT);
    animator->SetTrigger(FISH_CAUGHT);
  }
  if (fishBaitSprite != nullptr) fishBaitSprite->SetEnabled(true);
  catching_ = true;
}

void BaitController::OnFishCaughtAnimationEnd() {
  // Resetting before the event is raised means a handler that starts another catch at once doesn't
  // have it wiped.
  Reset();
  if (proceedToNextStageEvent != nullptr) proceedToNextStageEvent->Raise();
}

void BaitController::Reset() {
  catching_ = false;
  flipSeconds_ = -1;
  PoseCaughtFish(1, 0);
  transform().SetPosition(initialPosition);
  if (fishBaitSprite == nullptr) return;
  fishBaitSprite->sprite = defaultfishBaitSprite;
  fishBaitSprite->SetEnabled(false);
}

void BaitController::OnTouchDown(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID) {
  (void)touchPosition;
  (void)touchID;
  // A further tap during a flip restarts it from the beginning.
  if (isNewInteraction && catching_) flipSeconds_ = 0;
}

// Real time: a flip is an answer to the finger, whatever the game's pace.
void BaitController::Update() {
  if (flipSeconds_ < 0) return;
  flipSeconds_ += static_cast<float>(engine::Time::unscaledDeltaTime());
  const float t = flipSeconds_ / FLIP_SECONDS;
  if (t >= 1) {
    flipSeconds_ = -1;
    // The last frame rarely lands exactly on the end, so the rest pose is set outright.
    PoseCaughtFish(1, 0);
    return;
  }
  // The swing makes two full sine turns while fading out. At t = 0.125, left is 0.875, giving 17.5
  // degrees and a scale of about 1.23; at t = 0.5 the angle is about 0 and the scale 1.075.
  const float left = 1 - t;
  PoseCaughtFish(1 + (FLIP_SCALE - 1) * left * left,
                 FLIP_DEGREES * left * engine::SteadySine(2 * std::numbers::pi_v<float> * 2 * t));
}

void BaitController::PoseCaughtFish(float scale, float degrees) {
  if (fishBaitSprite == nullptr) return;
  engine::Transform& fish = fishBaitSprite->transform();
  fish.SetLocalScale({scale, scale, 1});
  fish.SetLocalRotation(degrees);
}

}  // namespace driftline
