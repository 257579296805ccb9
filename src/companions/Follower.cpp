/*
 * Runs one follower actor's life on screen. Init binds it to a kind, dresses it, measures it,
 * caches its attack and starts the routine that hits, waits and hits again. Each hit raises the
 * damage on attackFishEvent and can show a number taken from the pool. Init has to come before
 * LevelUp, because the attack is worked out from followerModel.
 */
#include "companions/Follower.h"

#include <cctype>
#include <string>

#include "companions/FollowerCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"
#include "scenery/DamageText.h"

namespace driftline {

Follower::Follower(const References& required)
    : playerPrefSO(required.playerPrefSO),
      followerCollection(required.followerCollection),
      dynamicPoolSO(required.dynamicPoolSO),
      attackFishEvent(required.attackFishEvent) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "Follower needs playerPrefSO");
  DRIFTLINE_REQUIRE(followerCollection != nullptr, "Follower needs followerCollection");
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "Follower needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(attackFishEvent != nullptr, "Follower needs attackFishEvent");
}

void Follower::RemapReferences(const engine::CloneMap& map) {
  map.Remap(animator);
  map.Remap(followerRigidbody);
  map.Remap(collisionCapsule);
  map.Remap(bodiesWithSkins);
  map.Remap(damageHolder);
  // An empty list makes Dress search again, this time under the copy's own bodies.
  resolvers_.clear();  // the original's parts, not this copy's
}

void Follower::Init(const FollowerModel& model) {
  // Numbers stay where they appeared while the actor moves on.
  if (damageHolder != nullptr && damageHolder->IsChildOf(transform())) damageHolder->SetParent(nullptr);
  followerModel = &model;
  Dress();
  const engine::Vector3 scale = transform().localScale();
  const engine::Vector2 size = collisionCapsule != nullptr ? collisionCapsule->size() : engine::Vector2{};
  // A capsule of 1 by 2 on an actor scaled to 0.5 gives 0.25 by 0.5; without a capsule both halves
  // are zero. FollowerManager places the actor by these numbers.
  halfSize_ = {size.x * 0.5f * scale.x, size.y * 0.5f * scale.y};
  // A copy back from the pool starts at rest, not with the jolt it last had.
  if (followerRigidbody != nullptr) followerRigidbody->SetVelocity({0, 0});
  UpdateAttack();
  // An actor that is initialised again would otherwise keep its earlier attack loop beside the new
  // one and hit twice per interval.
  StopAllRoutines();
  StartRoutine(AttackRoutine());
}

void Follower::LevelUp() {
  if (particleEffectVector3GameEvent != nullptr) {
    particleEffectVector3GameEvent->Raise(levelUpFxTemplate, transform().position(), nullptr);
  }
  UpdateAttack();
}

void Follower::UpdateAttack() {
  // A kind missing from the record is given the attack of level 0, the lowest level.
  const UserFollowerModel* owned = playerPrefSO->userModel.GetFollower(followerModel->id);
  attack = followerModel->Attack(owned != nullptr ? owned->Level() : 0);
}

// A pooled actor is dressed again at every spawn: its parts are found once and kept.
void Follower::Dress() {
  if (resolvers_.empty()) {
    for (engine::Transform* root : bodiesWithSkins) {
      if (root == nullptr) continue;
      const auto found = root->gameObject().GetComponentsInChildren<engine::SpriteResolver>(true);
      resolvers_.insert(resolvers_.end(), found.begin(), found.end());
    }
  }
  for (engine::SpriteResolver* resolver : resolvers_) {
    part_.assign(resolver->GetCategory());
    // The skin map is keyed by lower-case part names, so a category "Body" is looked up as "body",
    // while the resolver still gets its own spelling back below. The cast to unsigned char matters
    // because tolower is undefined for negative values.
    for (char& c : part_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string* label = followerCollection->SkinLabel(followerModel->id, part_);
    if (label == nullptr) {
      engine::Log::Error("Follower skin part not known: " + resolver->GetCategory());
      // One unknown part keeps what it wears, and the remaining parts are still dressed.
      continue;
    }
    resolver->SetCategoryAndLabel(resolver->GetCategory(), *label);
  }
}

engine::Routine Follower::AttackRoutine() {
  while (true) {
    Hit();
    // The value is a wait in seconds, so a larger one means slower hits. It is asked for again
    // after every hit.
    co_await engine::WaitForSeconds{followerModel->AttackSpeed()};
  }
}

void Follower::Hit() {
  // The shared multiplier is applied here and not in the cached attack, so a change to it counts
  // from the next hit without a refresh.
  const BigDouble damage = attack * BigDouble(static_cast<double>(playerPrefSO->combinedFollowerAttackMultiplier));
  if (animator != nullptr) {
    animator->ResetTrigger(CHEER);
    animator->SetTrigger(CHEER);
  }
  attackFishEvent->Raise(damage);
  // The damage has already been raised, so a missing template costs only the floating number.
  if (damageTextTemplate == nullptr) return;
  DamageText* text = dynamicPoolSO->GetObjectFromPool(*damageTextTemplate, damageHolder, DAMAGE_TEXT_POOL_LIMIT);
  text->transform().SetAsLastSibling();
  text->gameObject().SetActive(true);
  const engine::Vector3 at = transform().position();
  text->transform().SetPosition({at.x, at.y + DAMAGE_TEXT_HEIGHT, 0});
  text->SetDamageText(damage);
}

}  // namespace driftline
