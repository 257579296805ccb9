/*
 * Turns touches, perk changes and game events into the alpaca's attacks, sounds, effects and
 * animations. AddPlayerController connects the channels, after which the handlers do the work. A
 * touch and the AutoAttack routine both go through Attack, but only the touch is recorded as
 * active damage in the profile. The reborn comes in two halves: StartRebornEventListener hides
 * bait and line, and RebornAnimationEnded brings them back.
 */
#include "core/PlayerController.h"

#include <string_view>

#include "core/BaitController.h"
#include "core/DamageNumber.h"
#include "core/FishCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/render/Animator.h"
#include "engine/runtime/Random.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"

namespace driftline {

namespace {

constexpr std::string_view PULL_ROD = "PullRod";
constexpr std::string_view FISH_POSITION = "FishPosition";
constexpr std::string_view START_IDLE = "StartIdle";
constexpr std::string_view BACK_TO_STRUGGLE = "BackToStruggle";
constexpr std::string_view GO_HOME = "GoHome";

// Every trigger is cleared before it is set, so a trigger left over from a pull that the
// animator has not consumed yet does not fire twice.
void Retrigger(engine::Animator* animator, std::string_view trigger) {
  if (animator == nullptr) return;
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

}  // namespace

PlayerController::PlayerController(const References& required)
    : fishCollection(required.fishCollection), playerPrefSO(required.playerPrefSO) {
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "PlayerController needs fishCollection");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "PlayerController needs playerPrefSO");
}

PlayerController* AddPlayerController(engine::GameObject& object, const PlayerController::References& required,
                                      ChannelCatalogue& c) {
  auto* alpaca = object.AddComponent<PlayerController>(required);
  alpaca->attackFishEvent = &c.attackFishEvent;
  alpaca->playContinuousSoundEvent = &c.playContinuousSoundEvent;
  alpaca->playSoundEvent = &c.playSoundEvent;
  alpaca->openMenuEvent = &c.openMenuEvent;
  alpaca->rebornAnimationEndedEvent = &c.rebornAnimationEndedEvent;
  alpaca->particleEffectVector3GameEvent = &c.particleEffectVector3GameEvent;

  // RebornAnimationEnded is not subscribed here: it is the side that raises
  // rebornAnimationEndedEvent, so it has to be called directly when the animation is over.
  Listen(c.mouseDownEvent, alpaca, &PlayerController::OnTouchDownEvent);
  Listen(c.caughtFishEvent, alpaca, &PlayerController::CaughtFish);
  Listen(c.updateGoldEvent, alpaca, &PlayerController::OnUpdateGoldEvent);
  Listen(c.updateLevelEvent, alpaca, &PlayerController::LevelUp);
  Listen(c.levelUpFishingRodEvent, alpaca, &PlayerController::LevelUpFishingRod);
  Listen(c.updatePerkEvent, alpaca, &PlayerController::UpdatePerk);
  Listen(c.startRebornEvent, alpaca, &PlayerController::StartRebornEventListener);
  return alpaca;
}

void PlayerController::OnTouchDownEvent(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID) {
  (void)touchPosition;
  (void)touchID;
  // A touch that merely continues does not attack, so holding or dragging a finger counts as one
  // pull.
  if (!isNewInteraction) return;
  BigDouble damage = Attack();
  // Only touch damage enters the window. The automatic attacks are already in IdleDps through
  // combinedAttacksPerSecond, and Dps adds the two, so recording them here as well would count
  // them twice.
  playerPrefSO->AddActiveDamage(damage);
}

BigDouble PlayerController::Attack() {
  // With an attack of 10 and a combined multiplier of 2 the pull deals 20; with no perk running
  // the multiplier is 1. The same value goes to the listeners, the damage text and the caller.
  BigDouble value = playerPrefSO->userModel.Attack() * BigDouble(playerPrefSO->combinedAlpacaAttackMultiplier);
  RaiseEffect(fishingFxTemplate, BaitPosition());
  if (attackFishEvent != nullptr) attackFishEvent->Raise(value);
  Retrigger(alpacanAvatarAnimator, PULL_ROD);
  if (alpacanAvatarAnimator != nullptr) alpacanAvatarAnimator->SetInteger(FISH_POSITION, engine::Random::Range(0, 3));
  if (playContinuousSoundEvent != nullptr) playContinuousSoundEvent->Raise(attackFishSoundSO);
  SpawnDamageTextTemplate(value);
  return value;
}

void PlayerController::SpawnDamageTextTemplate(const BigDouble& attack) {
  // Without a pool or a template no number is shown; the attack itself has already been raised.
  if (dynamicPoolSO == nullptr || alpacanDamageTextTemplate == nullptr) return;
  DamageNumber* text = dynamicPoolSO->GetObjectFromPool(*alpacanDamageTextTemplate, alpacanDamageHolder,
                                                        DAMAGE_TEXT_POOL_LIMIT);
  // A pooled text may still hold its earlier place among its siblings, so it is moved to the end
  // before it is shown again.
  text->transform().SetAsLastSibling();
  text->gameObject().SetActive(true);
  engine::Vector3 alpaca = transform().position();
  // The text starts 1.5 above the alpaca and at depth 0 whatever the alpaca's own depth: an alpaca
  // at y 2 puts it at 3.5.
  text->transform().SetPosition({alpaca.x, alpaca.y + DAMAGE_TEXT_HEIGHT, 0});
  text->SetDamageText(attack);
}

void PlayerController::UpdatePerk() {
  // A rate of 0 starts nothing, and it need not stop a running routine either: that one leaves its
  // loop at its next check of the rate.
  if (playerPrefSO->combinedAttacksPerSecond == 0) return;
  // One routine at a time: the running one reads the combined rate after every attack, so
  // it already follows the change that raised this.
  if (IsRoutineRunning(autoAttackRoutine_)) return;
  autoAttackRoutine_ = StartRoutine(AutoAttack());
}

engine::Routine PlayerController::AutoAttack() {
  // The first attack comes at once, before any wait, so the perk is felt as soon as it starts.
  Attack();
  while (playerPrefSO->combinedAttacksPerSecond > 0) {
    // A rate of 4 waits 0.25 seconds. The loop condition has just found the rate above 0, which
    // keeps this division valid; a rate changed during the wait counts from the next one.
    co_await engine::WaitForSeconds{1.0 / playerPrefSO->combinedAttacksPerSecond};
    Attack();
  }
}

void PlayerController::CaughtFish(std::int64_t fishID) {
  if (playSoundEvent != nullptr) playSoundEvent->Raise(fishCaughtSoundSO);
  // An id the collection does not resolve still gets the catch sound, but the bait is not told of
  // it.
  const FishModel* fish = fishCollection->Get(fishID);
  if (fish != nullptr && baitController != nullptr) baitController->OnFishCaught(*fish);
}

void PlayerController::LevelUp() { RaiseEffect(levelUpFxTemplate, transform().position()); }

void PlayerController::LevelUpFishingRod() {
  if (fishingLineObject == nullptr) return;
  RaiseEffect(levelUpFxTemplate, fishingLineObject->transform().position());
}

void PlayerController::OnUpdateGoldEvent(BigDouble goldAmount) {
  // An amount of zero or less shows nothing, so the effect marks gains only.
  if (goldAmount > BigDouble::Zero) RaiseEffect(goldSpawnFxTemplate, BaitPosition());
}

void PlayerController::StartRebornEventListener() {
  if (openMenuEvent != nullptr && rebornMenuID != nullptr) openMenuEvent->Raise(rebornMenuID->Value);
  // Two animators take part: one sends the player home while the other puts the avatar in its idle
  // pose, with bait and line out of sight until RebornAnimationEnded.
  Retrigger(playerAnimator, GO_HOME);
  Retrigger(alpacanAvatarAnimator, START_IDLE);
  SetBaitAndLineVisible(false);
}

void PlayerController::RebornAnimationEnded() {
  if (rebornAnimationEndedEvent != nullptr) rebornAnimationEndedEvent->Raise();
  Retrigger(alpacanAvatarAnimator, BACK_TO_STRUGGLE);
  SetBaitAndLineVisible(true);
  // The bait is reset only after it has been made active again.
  if (baitController != nullptr) baitController->Reset();
}

void PlayerController::RaiseEffect(ParticleEffect effect, engine::Vector3 position) {
  if (particleEffectVector3GameEvent != nullptr) particleEffectVector3GameEvent->Raise(effect, position, nullptr);
}

engine::Vector3 PlayerController::BaitPosition() const {
  // Without a bait the alpaca's own position stands in, so the attack and gold effects still have
  // a place.
  return baitController != nullptr ? baitController->transform().position() : transform().position();
}

void PlayerController::SetBaitAndLineVisible(bool visible) {
  if (baitController != nullptr) baitController->gameObject().SetActive(visible);
  if (fishingLineObject != nullptr) fishingLineObject->SetActive(visible);
}

}  // namespace driftline
