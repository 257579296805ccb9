#include "scenery/HookedFish.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameStateSO.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/SteadySine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace driftline {

void HookedFish::Start() { Show(hooked_); }

void HookedFish::OnFishSetUp() {
  boss_ = gameStateSO != nullptr && gameStateSO->isBossStage;
  Show(true);
}

void HookedFish::OnFishCaught(std::int64_t fishID) {
  (void)fishID;
  Show(false);
}

void HookedFish::OnLineReeledIn() { Show(false); }

void HookedFish::Show(bool hooked) {
  hooked_ = hooked;
  if (shadow != nullptr) shadow->gameObject().SetActive(hooked);
  if (rod != nullptr && straightRod != nullptr && bentRod != nullptr) rod->sprite = hooked ? bentRod : straightRod;
  if (rodTip != nullptr) rodTip->SetLocalPosition(hooked ? bentTip : straightTip);
  Note();
  Pose();  // at once: a change shows on the next picture even if no frame runs before it
}

float HookedFish::EscapeShare() const {
  if (!hooked_ || !boss_ || gameStateSO == nullptr) return 0;
  const BigDouble& full = gameStateSO->fishFullHp;
  if (!(full > BigDouble::Zero)) return 0;
  return std::clamp(static_cast<float>((gameStateSO->FishCurrentHp() / full).ToDouble()), 0.0f, 1.0f);
}

// Game time, so a paused game holds the fish still; a pure function of it, so a seeded run
// draws the same picture.
void HookedFish::Update() { Note(); }

void HookedFish::Note() {
  if (!hooked_ || shadow == nullptr) return;
  look_ = boss_ ? &BOSS : &FISH;
  seenAt_ = static_cast<float>(engine::Time::time());
  seenShare_ = EscapeShare();
}

void HookedFish::Pose() {
  if (!hooked_ || shadow == nullptr) return;
  const Look& look = *look_;
  const float phase = 2 * std::numbers::pi_v<float> * look.wigglesPerSecond * seenAt_;
  engine::Vector3 at = shadowRest;
  at.x += ESCAPE_DISTANCE * seenShare_ + look.sway * engine::SteadySine(phase * 0.5f);
  at.y += look.sway * 0.4f * engine::SteadySine(phase * 1.3f);
  shadow->SetLocalPosition(at);
  const float swish = 1 + look.wiggle * engine::SteadySine(phase);
  const float breath = 1 + 0.04f * engine::SteadySine(phase * 0.7f);
  shadow->SetLocalScale({look.scale * swish, look.scale * breath, 1});
}

}  // namespace driftline
