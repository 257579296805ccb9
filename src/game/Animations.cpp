#include "game/Animations.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "engine/runtime/SteadySine.h"
#include "game/Assets.h"

namespace driftline {

namespace {

using engine::AnimationClip;
using engine::AnimatorTransition;

void BuildAlpaca(engine::AnimatorController& alpaca, Assets& assets) {
  const engine::Sprite* idle = assets.SpriteAt("alpaca_idle.svg");
  const engine::Sprite* blink = assets.SpriteAt("alpaca_blink.svg");
  AnimationClip& struggle = alpaca.AddClip(AnimationClip("Struggle", 2.4f, true));
  struggle.AddSpriteTrack().Key(0, idle).Key(2.2f, blink).Key(2.35f, idle);
  alpaca.defaultClip = "Struggle";

  // One pull pose per fish position, so the line tugs left, centre or right.
  const engine::Sprite* pull = assets.SpriteAt("alpaca_pull.svg");
  for (int position = 0; position < 3; ++position) {
    std::string name = "Pull" + std::to_string(position);
    AnimationClip& clip = alpaca.AddClip(AnimationClip(name, 0.25f));
    constexpr float SWAP = GameAnimations::PULL_POSE_SECONDS;
    clip.AddSpriteTrack().Key(0, pull).Key(SWAP, idle);
    clip.AddRotationTrack().Key(0, -4.0f * static_cast<float>(position - 1)).Key(0.25f, 0);
    // The rod stays in the hoof: two keys at the swap make a step with the picture.
    const engine::Vector3 pulled = GameAnimations::RodCentreFor(GameAnimations::PULL_HOOF,
                                                                GameAnimations::PULL_ROD_DEGREES);
    const engine::Vector3 resting = GameAnimations::RodCentreFor(GameAnimations::IDLE_HOOF,
                                                                 GameAnimations::ROD_DEGREES);
    clip.AddPositionTrack("Rod").Key(0, pulled).Key(SWAP, pulled).Key(SWAP, resting).Key(0.25f, resting);
    clip.AddRotationTrack("Rod")
        .Key(0, GameAnimations::PULL_ROD_DEGREES)
        .Key(SWAP, GameAnimations::PULL_ROD_DEGREES)
        .Key(SWAP, GameAnimations::ROD_DEGREES)
        .Key(0.25f, GameAnimations::ROD_DEGREES);
    alpaca.AddTransition(AnimatorTransition::OnTrigger("", "PullRod", name).AndIntEquals("FishPosition", position));
    alpaca.AddTransition(AnimatorTransition::AtEnd(name, "Struggle"));
  }

  AnimationClip& rest = alpaca.AddClip(AnimationClip("Idle", 1.0f, true));
  rest.AddSpriteTrack().Key(0, assets.SpriteAt("alpaca_wave.svg"));
  alpaca.AddTransition(AnimatorTransition::OnTrigger("", "StartIdle", "Idle"));
  alpaca.AddTransition(AnimatorTransition::OnTrigger("", "BackToStruggle", "Struggle"));
}

void BuildBoat(engine::AnimatorController& boat) {
  AnimationClip& fishing = boat.AddClip(AnimationClip("Fishing", 3.0f, true));
  fishing.AddRotationTrack().Key(0, 0.0f).Key(1.5f, 2.0f).Key(3.0f, 0.0f);
  boat.defaultClip = "Fishing";

  // The boat rows off to the left, out of view, and comes back with the new run.
  AnimationClip& home = boat.AddClip(AnimationClip("GoHome", GameAnimations::GO_HOME_SECONDS));
  home.AddPositionTrack()
      .Key(0, {0, 0, 0})
      .Key(1.2f, {-4.5f, 0, 0})
      .Key(1.8f, {-4.5f, 0, 0})
      .Key(GameAnimations::GO_HOME_SECONDS, {0, 0, 0});
  home.AddEvent(GameAnimations::GO_HOME_SECONDS, GameAnimations::REBORN_END);
  boat.AddTransition(AnimatorTransition::OnTrigger("", "GoHome", "GoHome"));
  boat.AddTransition(AnimatorTransition::AtEnd("GoHome", "Fishing"));
}

void BuildBait(engine::AnimatorController& bait) {
  AnimationClip& floating = bait.AddClip(AnimationClip("Float", 2.0f, true));
  floating.AddPositionTrack("Bobber").Key(0, {0, 0, 0}).Key(1.0f, {0, 0.06f, 0}).Key(2.0f, {0, 0, 0});
  bait.defaultClip = "Float";

  // The catch lifts the bobber with the fish out of the water; the bait object itself stays
  // at rest, so its reset and the clip's last pose never disagree.
  AnimationClip& caught = bait.AddClip(AnimationClip("Catch", GameAnimations::CATCH_SECONDS));
  caught.AddPositionTrack("Bobber")
      .Key(0, {0, 0, 0})
      .Key(0.35f, {0, 1.4f, 0})
      .Key(GameAnimations::CATCH_SECONDS, {0, 1.4f, 0});
  caught.AddEvent(GameAnimations::CATCH_SECONDS, GameAnimations::BAIT_CATCH_END);
  bait.AddTransition(AnimatorTransition::OnTrigger("", "FishCaught", "Catch"));
  bait.AddTransition(AnimatorTransition::AtEnd("Catch", "Float"));
}

}  // namespace

engine::Vector3 GameAnimations::RodCentreFor(engine::Vector2 hoof, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180;
  const float c = engine::SteadyCosine(a);
  const float s = engine::SteadySine(a);
  return {hoof.x - (ROD_GRIP.x * c - ROD_GRIP.y * s), hoof.y - (ROD_GRIP.x * s + ROD_GRIP.y * c), 0};
}

void BuildGameAnimations(GameAnimations& animations, Assets& assets) {
  BuildAlpaca(animations.alpaca, assets);
  BuildBoat(animations.boat);
  BuildBait(animations.bait);
  // Nothing is added later: their animators need not look for new transitions every frame.
  for (engine::AnimatorController* c : {&animations.alpaca, &animations.boat, &animations.bait}) c->MarkBuilt();
}

}  // namespace driftline
