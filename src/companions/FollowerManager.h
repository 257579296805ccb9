#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Physics2D;
}  // namespace engine

namespace driftline {

class DynamicPoolSO;
class Follower;
class FollowerCollection;
class PlayerPrefSO;

// Keeps one actor per owned follower: spawned at start and on purchase, levelled on
// level-up, all given back at a reborn. A shake of the phone jolts every actor.
class FollowerManager : public engine::ComponentOf<FollowerManager> {
 public:
  static constexpr float SHAKE_DETECTION_THRESHOLD = 1.0f;  // g²
  static constexpr float SHAKE_FORCE_MULTIPLIER = 3.0f;  // impulse per g
  static constexpr float MIN_SHAKE_INTERVAL = 0.2f;  // unscaled seconds
  static constexpr int FOLLOWER_POOL_LIMIT = 100;
  static constexpr int32_t WIDTH_SIZE = 1242;
  static constexpr int32_t HEIGHT_SIZE = 2688;

  struct References {
    const PlayerPrefSO* playerPrefSO = nullptr;
    DynamicPoolSO* dynamicPoolSO = nullptr;
    const FollowerCollection* followerCollection = nullptr;
    const Follower* followerTemplate = nullptr;
  };
  explicit FollowerManager(const References& required);

  const PlayerPrefSO* const playerPrefSO;
  DynamicPoolSO* const dynamicPoolSO;
  const FollowerCollection* const followerCollection;
  const Follower* const followerTemplate;
  // The view the spawn band is measured on; the main camera when not set.
  const engine::Camera* camera = nullptr;

  // The spawn band, then one actor per follower of the record, in the record's order.
  void Init();
  // An actor for an owned kind, placed at the top of the view; an id that already has one,
  // or that the catalogue does not know, is logged and changes nothing.
  void SpawnFollower(std::int64_t followerID);
  void LevelUpFollower(std::int64_t followerID);
  // Every actor back to its pool.
  void ClearFollowers();

  const std::unordered_map<std::int64_t, Follower*>& Followers() const { return followers_; }
  float MinSpawnPositionX() const { return minSpawnPositionX_; }
  float MaxSpawnPositionX() const { return maxSpawnPositionX_; }
  float SpawnPositionY() const { return spawnPositionY_; }

 protected:
  void Update() override;

 private:
  std::unordered_map<std::int64_t, Follower*> followers_;
  float minSpawnPositionX_ = 0;
  float maxSpawnPositionX_ = 0;
  float spawnPositionY_ = 0;
  double timeSinceLastShake_ = 0;
};

}  // namespace driftline
