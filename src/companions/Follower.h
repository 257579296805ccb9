#pragma once
#include <string>
#include <vector>

#include "companions/FollowerModel.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvents.h"

namespace engine {
class Animator;
class CapsuleCollider2D;
class Rigidbody2D;
class SpriteResolver;
class Transform;
}  // namespace engine

namespace driftline {

class DamageText;
class DynamicPoolSO;
class FollowerCollection;
class PlayerPrefSO;

// One owned follower on screen: a physics body dressed in its kind's skin that hits the fish
// at its kind's interval, cheering and showing a floating number for every hit. The
// template is copied by the pool; Init (re)starts a copy for a kind.
class Follower : public engine::ComponentOf<Follower> {
 public:
  static constexpr const char* CHEER = "Cheer";
  static constexpr float DAMAGE_TEXT_HEIGHT = 1.0f;  // world units above the actor
  static constexpr int DAMAGE_TEXT_POOL_LIMIT = 100;

  struct References {
    const PlayerPrefSO* playerPrefSO = nullptr;
    const FollowerCollection* followerCollection = nullptr;
    DynamicPoolSO* dynamicPoolSO = nullptr;
    BigDoubleGameEvent* attackFishEvent = nullptr;
  };
  explicit Follower(const References& required);

  const PlayerPrefSO* const playerPrefSO;
  const FollowerCollection* const followerCollection;
  DynamicPoolSO* const dynamicPoolSO;
  BigDoubleGameEvent* const attackFishEvent;

  // Parts of the template (followed to the copy) and scene assets.
  engine::Animator* animator = nullptr;
  engine::Rigidbody2D* followerRigidbody = nullptr;
  engine::CapsuleCollider2D* collisionCapsule = nullptr;
  std::vector<engine::Transform*> bodiesWithSkins;
  engine::Transform* damageHolder = nullptr;  // parent of the numbers; kept out of the actor
  const DamageText* damageTextTemplate = nullptr;
  ParticleEffectVector3GameEvent* particleEffectVector3GameEvent = nullptr;
  ParticleEffect levelUpFxTemplate = nullptr;

  // Dresses the actor as the kind, caches its attack at the record's level and starts hitting.
  void Init(const FollowerModel& model);
  // The level-up effect, then the attack at the new level.
  void LevelUp();

  // Half the collision capsule, scaled as the actor is.
  engine::Vector2 HalfSize() const { return halfSize_; }

  // Set by Init: the kind, and its attack at the owned level (refreshed by LevelUp alone).
  const FollowerModel* followerModel = nullptr;
  BigDouble attack;

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void Dress();
  void UpdateAttack();
  engine::Routine AttackRoutine();
  void Hit();

  engine::Vector2 halfSize_;
  std::vector<engine::SpriteResolver*> resolvers_;
  std::string part_;
};

}  // namespace driftline
