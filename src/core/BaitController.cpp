#include "core/BaitController.h"

#include <string_view>

#include "core/FishModel.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace driftline {

namespace {
constexpr std::string_view FISH_CAUGHT = "FishCaught";
}

void BaitController::Start() { initialPosition = transform().position(); }

void BaitController::OnFishCaught(const FishModel& fishModel) {
  if (fishBaitSprite != nullptr) fishBaitSprite->sprite = fishModel.fishSprite;
  if (animator != nullptr) {
    animator->ResetTrigger(FISH_CAUGHT);
    animator->SetTrigger(FISH_CAUGHT);
  }
  if (fishBaitSprite != nullptr) fishBaitSprite->SetEnabled(true);
}

void BaitController::OnFishCaughtAnimationEnd() {
  Reset();
  if (proceedToNextStageEvent != nullptr) proceedToNextStageEvent->Raise();
}

void BaitController::Reset() {
  transform().SetPosition(initialPosition);
  if (fishBaitSprite == nullptr) return;
  fishBaitSprite->sprite = defaultfishBaitSprite;
  fishBaitSprite->SetEnabled(false);
}

}  // namespace driftline
