#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace driftline {

class GameStateSO;

// The fish on the line as the player sees it during the fight: a dark shadow struggling
// under the bobber, bigger and wilder for a boss, which drifts toward the escape side (away
// from the boat) as far as the boss has pulled the line back; and the rod bent by its pull.
// A fish is on from the moment it is set up until it is caught (the catch shows the
// species itself), and none while the line is reeled in for a reborn. Each frame notes the
// moment and the pull; the shadow is posed from them only before a frame is drawn.
class HookedFish : public engine::ComponentOf<HookedFish> {
 public:
  struct Look {
    float scale;
    // The tail's swish, as a share of the body's length it stretches and squeezes by. Not
    // a turn: a turned see-through sprite is blended a level apart on different processors.
    float wiggle;
    float wigglesPerSecond;
    float sway;  // world units from side to side
  };
  static constexpr Look FISH{0.55f, 0.1f, 1.6f, 0.06f};
  static constexpr Look BOSS{0.95f, 0.22f, 2.8f, 0.16f};
  static constexpr float ESCAPE_DISTANCE = 0.8f;  // world units toward the escape side on the point of escaping

  const GameStateSO* gameStateSO = nullptr;
  engine::Transform* shadow = nullptr;  // switched on while a fish is on
  engine::Vector3 shadowRest;  // its local position under the bobber
  engine::SpriteRenderer* rod = nullptr;
  const engine::Sprite* straightRod = nullptr;
  const engine::Sprite* bentRod = nullptr;
  engine::Transform* rodTip = nullptr;  // where the line ties on: it moves with the bend
  engine::Vector3 straightTip;
  engine::Vector3 bentTip;

  // A new fish is set up (initStageEvent).
  void OnFishSetUp();
  // The fish is out of the water (caughtFishEvent).
  void OnFishCaught(std::int64_t fishID);
  // The line is reeled in for a reborn (startRebornEvent).
  void OnLineReeledIn();

  bool IsHooked() const { return hooked_; }
  bool IsBoss() const { return boss_; }
  // How far toward the escape side the fish is drawn now: 0 under the bobber, 1 at
  // ESCAPE_DISTANCE. A boss's share of its hit points back; 0 for other fish.
  float EscapeShare() const;

 protected:
  void Start() override;
  void Update() override;
  void OnWillRender() override { Pose(); }

 private:
  void Show(bool hooked);
  void Note();
  void Pose();

  bool hooked_ = false;
  bool boss_ = false;
  // What the shadow's pose is worked out from, as of the last frame or change.
  const Look* look_ = &FISH;
  float seenAt_ = 0;
  float seenShare_ = 0;
};

}  // namespace driftline
