#pragma once
#include "engine/render/AnimatorController.h"
#include "engine/scene/Vector.h"

namespace driftline {

class Assets;

// The state machines of the alpaca, the boat that carries it home and back, and the bait.
// Clip names and triggers are the ones the controllers set; the two clip ends the game
// listens for are events named after their handlers.
struct GameAnimations {
  static constexpr const char* BAIT_CATCH_END = "OnFishCaughtAnimationEnd";
  static constexpr const char* REBORN_END = "RebornAnimationEnded";
  static constexpr float CATCH_SECONDS = 0.8f;
  static constexpr float GO_HOME_SECONDS = 3.0f;
  // The pull pose shows from the start of a pull until this, then the idle picture again.
  static constexpr float PULL_POSE_SECONDS = 0.2f;

  // The rod in the alpaca's frame, held at its grip by the hoof of the picture shown. The
  // hoof is at (206, 176) of the 256 px idle art and at (188, 150) turned -5 degrees about
  // (128, 230), that is (180.8, 145.1), in the pull art; 160 px make a world unit.
  static constexpr engine::Vector2 IDLE_HOOF{0.49f, -0.30f};
  static constexpr engine::Vector2 PULL_HOOF{0.33f, -0.1067f};
  static constexpr float ROD_DEGREES = 30;
  static constexpr float PULL_ROD_DEGREES = 36;  // yanked up
  // The grip, (20, 36) of the 320 x 64 rod art, from the rod's centre in its own frame.
  static constexpr engine::Vector2 ROD_GRIP{-0.875f, -0.025f};
  // Where the rod's centre goes for its grip to be on the hoof at that angle.
  static engine::Vector3 RodCentreFor(engine::Vector2 hoof, float degrees);

  engine::AnimatorController alpaca;
  engine::AnimatorController boat;
  engine::AnimatorController bait;
};

void BuildGameAnimations(GameAnimations& animations, Assets& assets);

}  // namespace driftline
