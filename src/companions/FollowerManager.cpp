/*
 * Puts the player's followers on screen and keeps a map from id to actor. Init measures the spawn
 * band and fills the map from the record; SpawnFollower needs that band, which is all zeros before
 * Init. Actors are borrowed from the pool and go back together in ClearFollowers. Update watches
 * the accelerometer and passes a shake on to gravity and to the mapped actors.
 */
#include "companions/FollowerManager.h"

#include <string>

#include "companions/Follower.h"
#include "companions/FollowerCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"

namespace driftline {

FollowerManager::FollowerManager(const References& required)
    : playerPrefSO(required.playerPrefSO),
      dynamicPoolSO(required.dynamicPoolSO),
      followerCollection(required.followerCollection),
      followerTemplate(required.followerTemplate) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "FollowerManager needs playerPrefSO");
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "FollowerManager needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(followerCollection != nullptr, "FollowerManager needs followerCollection");
  DRIFTLINE_REQUIRE(followerTemplate != nullptr, "FollowerManager needs followerTemplate");
}

void FollowerManager::Init() {
  const engine::Camera* view = camera != nullptr ? camera : engine::Camera::main();
  // orthographicSize is half the view's height. With the fallback of 5, h is 10 and w is 10 * 1242
  // / 2688, about 4.62, so x runs from -2.31 to 2.31 and the top lies at 5.
  const float h = 2 * (view != nullptr ? view->orthographicSize : 5.0f);
  const float w = h * static_cast<float>(WIDTH_SIZE) / static_cast<float>(HEIGHT_SIZE);
  minSpawnPositionX_ = w * -0.5f;
  maxSpawnPositionX_ = w * 0.5f;
  spawnPositionY_ = h * 0.5f;
  // SpawnFollower refuses ids found in the map, so leftovers would block a repeated Init.
  followers_.clear();
  for (const auto& [id, follower] : playerPrefSO->userModel.UserFollowers()) SpawnFollower(id);
}

void FollowerManager::SpawnFollower(std::int64_t followerID) {
  const FollowerModel* model = followerCollection->Get(followerID);
  if (model == nullptr) {
    engine::Log::Error("Follower not in the catalogue: " + std::to_string(followerID));
    return;
  }
  if (followers_.count(followerID) != 0) {
    engine::Log::Error("Follower already on screen: " + std::to_string(followerID));
    return;
  }
  Follower* actor = dynamicPoolSO->GetObjectFromPool(*followerTemplate, &transform(), FOLLOWER_POOL_LIMIT);
  actor->Init(*model);
  followers_.emplace(followerID, actor);
  // HalfSize is worked out in the actor's Init, so it is read only after that call. With a half
  // width of 0.5, the band above shrinks to -1.81 to 1.81 and the whole body fits.
  const engine::Vector2 half = actor->HalfSize();
  const float x = engine::Random::Range(minSpawnPositionX_ + half.x, maxSpawnPositionX_ - half.x);
  actor->transform().SetPosition({x, spawnPositionY_ - half.y, 0});
}

void FollowerManager::LevelUpFollower(std::int64_t followerID) {
  auto found = followers_.find(followerID);
  if (found == followers_.end()) {
    engine::Log::Error("No follower on screen to level up: " + std::to_string(followerID));
    return;
  }
  found->second->LevelUp();
}

void FollowerManager::ClearFollowers() {
  // Pooled actors can be handed out again, so the map must not go on pointing at them.
  followers_.clear();
  dynamicPoolSO->ReturnAllObjectsToPool(*followerTemplate);
}

void FollowerManager::Update() {
  const engine::Vector3 a = engine::Input::acceleration();
  // Squared length against a squared limit: (0.8, 0.8, 0) gives 1.28 and passes, (0.6, 0.6, 0)
  // gives 0.72 and stops here.
  if (a.sqrMagnitude() < SHAKE_DETECTION_THRESHOLD) return;
  // After a shake at 10.0 the next counts from 10.2. Unscaled time keeps this gap the same when
  // the game is slowed or paused.
  if (engine::Time::unscaledTime() < timeSinceLastShake_ + MIN_SHAKE_INTERVAL) return;
  if (engine::Physics2D* physics = engine::Physics2D::active()) {
    const engine::Vector3 tilt = engine::Input::acceleration();
    physics->SetGravity({tilt.x, tilt.y});
  }
  const engine::Vector3 impulse = a * SHAKE_FORCE_MULTIPLIER;
  for (const auto& [id, actor] : followers_) {
    if (actor->followerRigidbody != nullptr) actor->followerRigidbody->AddImpulse({impulse.x, impulse.y});
  }
  timeSinceLastShake_ = engine::Time::unscaledTime();
}

}  // namespace driftline
