#pragma once
#include "engine/render/AnimatorController.h"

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

  engine::AnimatorController alpaca;
  engine::AnimatorController boat;
  engine::AnimatorController bait;
};

void BuildGameAnimations(GameAnimations& animations, Assets& assets);

}  // namespace driftline
