#pragma once
#include <cstdint>

#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace driftline {

class ChannelCatalogue;
class AudioSO;
class BaitController;
class DamageNumber;
class DynamicPoolSO;
class FishCollection;
class PlayerPrefSO;

// The alpaca on the boat. Every new touch is one pull on the line; a perk may add pulls of
// its own. It also plays the catch, level-up and gold effects and its side of the reborn.
class PlayerController : public engine::ComponentOf<PlayerController> {
 public:
  static constexpr float DAMAGE_TEXT_HEIGHT = 1.5f;
  static constexpr int DAMAGE_TEXT_POOL_LIMIT = 100;

  // What it cannot work without, passed at construction.
  struct References {
    FishCollection* fishCollection = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
  };
  explicit PlayerController(const References& required);

  FishCollection* const fishCollection;
  PlayerPrefSO* const playerPrefSO;
  // Assets and scene references, set by the composition.
  const AudioSO* attackFishSoundSO = nullptr;
  const AudioSO* fishCaughtSoundSO = nullptr;
  const StringVariable* rebornMenuID = nullptr;
  DynamicPoolSO* dynamicPoolSO = nullptr;
  engine::Animator* alpacanAvatarAnimator = nullptr;
  engine::Animator* playerAnimator = nullptr;
  engine::GameObject* fishingLineObject = nullptr;
  BaitController* baitController = nullptr;
  engine::Transform* alpacanDamageHolder = nullptr;
  const DamageNumber* alpacanDamageTextTemplate = nullptr;
  ParticleEffect levelUpFxTemplate = nullptr;
  ParticleEffect fishingFxTemplate = nullptr;
  ParticleEffect goldSpawnFxTemplate = nullptr;

  // Channels it raises.
  BigDoubleGameEvent* attackFishEvent = nullptr;
  AudioSOGameEvent* playContinuousSoundEvent = nullptr;
  AudioSOGameEvent* playSoundEvent = nullptr;
  StringGameEvent* openMenuEvent = nullptr;
  GameEvent* rebornAnimationEndedEvent = nullptr;
  ParticleEffectVector3GameEvent* particleEffectVector3GameEvent = nullptr;

  // Handlers.
  void OnTouchDownEvent(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID);
  BigDouble Attack();
  void SpawnDamageTextTemplate(const BigDouble& attack);
  void UpdatePerk();
  void CaughtFish(std::int64_t fishID);
  void LevelUp();
  void LevelUpFishingRod();
  void OnUpdateGoldEvent(BigDouble goldAmount);
  void StartRebornEventListener();
  void RebornAnimationEnded();

  bool IsAutoAttacking() const { return IsRoutineRunning(autoAttackRoutine_); }

 private:
  engine::Routine AutoAttack();
  void RaiseEffect(ParticleEffect effect, engine::Vector3 position);
  engine::Vector3 BaitPosition() const;
  void SetBaitAndLineVisible(bool visible);

  engine::RoutineHandle autoAttackRoutine_;
};

// The alpaca as the scene has it: its channels are the catalogue's and its handlers listen
// to theirs. The composition and the tests add it through this.
PlayerController* AddPlayerController(engine::GameObject& object, const PlayerController::References& required,
                                      ChannelCatalogue& channels);

}  // namespace driftline
