// The shadow of the fish on the line: posed only before a drawn frame, from what each frame
// noted, so a picture drawn after frames that were not is the one every frame drawn shows.
#include "scenery/HookedFish.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/GameStateSO.h"
#include "engine/frame/Engine.h"
#include "engine/scene/Transform.h"

namespace {

using driftline::BigDouble;
using driftline::GameStateSO;
using driftline::HookedFish;

// Pulls the boss back a little in every frame, after the shadow has had its update.
struct Puller : engine::ComponentOf<Puller> {
  GameStateSO* state = nullptr;
  void Update() override { state->SetFishCurrentHp(state->FishCurrentHp() + BigDouble(0.3)); }
};

struct Pose {
  engine::Vector3 position;
  engine::Vector3 scale;
};

// A boss on the line for `frames` frames, of which only those from `drawnFrom` on are drawn.
Pose PoseAfter(int frames, int drawnFrom) {
  GameStateSO state;
  state.isBossStage = true;
  state.fishFullHp = BigDouble(1000);
  state.SetFishCurrentHp(BigDouble(500));
  engine::Engine engine;
  engine::GameObject* shadow = engine.scene().CreateGameObject("FishShadow");
  auto* hooked = engine.scene().CreateGameObject("HookedFish")->AddComponent<HookedFish>();
  hooked->gameStateSO = &state;
  hooked->shadow = &shadow->transform();
  hooked->shadowRest = {0, -0.3f, 0};
  engine.scene().CreateGameObject("Puller")->AddComponent<Puller>()->state = &state;
  hooked->OnFishSetUp();
  for (int frame = 1; frame <= frames; ++frame) {
    engine.SetDrawing(frame >= drawnFrom);
    engine.Frame(1.0 / 60);
  }
  return {shadow->transform().localPosition(), shadow->transform().localScale()};
}

TEST(HookedFishTest, TheShadowDrawnAfterSkippedFramesIsWhereEveryFrameDrawnPutsIt) {
  for (int skipped : {1, 2, 1000}) {
    const Pose every = PoseAfter(skipped + 1, 1);
    const Pose late = PoseAfter(skipped + 1, skipped + 1);
    EXPECT_EQ(late.position.x, every.position.x) << skipped << " skipped";
    EXPECT_EQ(late.position.y, every.position.y) << skipped << " skipped";
    EXPECT_EQ(late.scale.x, every.scale.x) << skipped << " skipped";
    EXPECT_EQ(late.scale.y, every.scale.y) << skipped << " skipped";
  }
  const Pose early = PoseAfter(2, 1);
  const Pose later = PoseAfter(1001, 1);
  EXPECT_NE(early.position.x, later.position.x) << "the boss drifts, so a stale pose would show";
}

}  // namespace
