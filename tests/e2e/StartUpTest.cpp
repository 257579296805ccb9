// The start-up steps of the composed game, seen from the channels and the shared assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameStateSO.h"
#include "e2e/GameFixture.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

class StartUpTest : public GameFixture {};

TEST_F(StartUpTest, TheFirstFrameResetsIndexesLoadsThenLetsTheManagersAndTheSceneStart) {
  BuildGame();
  // Left-overs of an earlier run that the start-up must clear.
  GameStateSO& state = assets().gameStateSO;
  state.isPreloaded = true;
  state.serverRequiredVersion = "9.9";
  state.currentServerEnv = ServerEnvEnum::Development;
  assets().newFishDiscoverySO.NewFishSpeciesFound(5);
  parts().loadingText->SetActive(true);

  std::vector<std::string> raised;
  engine::GameObject& probe = *game->scene().CreateGameObject("Probe");
  Listen(probe, assets().channels.initManagersEvent, [&] {
    raised.push_back("managers");
    // The catalogues are indexed and the profile is loaded before the managers start.
    EXPECT_TRUE(assets().fishCollection.IsInit());
    EXPECT_TRUE(assets().perkCollection.IsInit());
    EXPECT_FALSE(parts().loadingText->activeSelf());
  });
  Listen(probe, assets().channels.initSceneEvent, [&] { raised.push_back("scene"); });
  EXPECT_FALSE(assets().fishCollection.IsInit());

  Step(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"managers", "scene"}));
  EXPECT_FALSE(state.isPreloaded);
  EXPECT_FALSE(state.serverRequiredVersion.has_value());
  EXPECT_EQ(state.currentServerEnv, ServerEnvEnum::Production);
  EXPECT_TRUE(assets().newFishDiscoverySO.Pending().empty());
  EXPECT_TRUE(parts().inGameUi->gameObject().activeSelf());  // the fishing loop opened it
}

TEST_F(StartUpTest, TheShippedContentIsLoaded) {
  StartGame();
  EXPECT_TRUE(assets().contentLoaded);
  EXPECT_GE(assets().fishCollection.Array().size(), 100u);
  for (const FishModel& fish : assets().fishCollection.Array()) {
    ASSERT_NE(fish.fishSprite, nullptr) << fish.fishName;
    EXPECT_GT(fish.fishSprite->pixelSize.x, 0) << fish.fishSpriteFile;
  }
}

}  // namespace
}  // namespace driftline::e2e
