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
  GameStateSO& state = Assets().gameStateSO;
  state.isPreloaded = true;
  state.serverRequiredVersion = "9.9";
  state.currentServerEnv = ServerEnvEnum::Development;
  Assets().newFishDiscoverySO.NewFishSpeciesFound(5);
  Parts().loadingText->SetActive(true);

  std::vector<std::string> raised;
  engine::GameObject& probe = *game->Scene().CreateGameObject("Probe");
  Listen(probe, Assets().channels.initManagersEvent, [&] {
    raised.push_back("managers");
    // The catalogues are indexed and the profile is loaded before the managers start.
    EXPECT_TRUE(Assets().fishCollection.IsInit());
    EXPECT_TRUE(Assets().perkCollection.IsInit());
    EXPECT_FALSE(Parts().loadingText->activeSelf());
  });
  Listen(probe, Assets().channels.initSceneEvent, [&] { raised.push_back("scene"); });
  EXPECT_FALSE(Assets().fishCollection.IsInit());

  Step(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"managers", "scene"}));
  EXPECT_FALSE(state.isPreloaded);
  EXPECT_FALSE(state.serverRequiredVersion.has_value());
  EXPECT_EQ(state.currentServerEnv, ServerEnvEnum::Production);
  EXPECT_TRUE(Assets().newFishDiscoverySO.Pending().empty());
  EXPECT_TRUE(Parts().inGameUi->gameObject().activeSelf());  // the fishing loop opened it
}

TEST_F(StartUpTest, TheShippedContentIsLoaded) {
  StartGame();
  EXPECT_TRUE(Assets().contentLoaded);
  EXPECT_GE(Assets().fishCollection.Array().size(), 100u);
  for (const FishModel& fish : Assets().fishCollection.Array()) {
    ASSERT_NE(fish.fishSprite, nullptr) << fish.fishName;
    EXPECT_GT(fish.fishSprite->pixelSize.x, 0) << fish.fishSpriteFile;
  }
}

}  // namespace
}  // namespace driftline::e2e
