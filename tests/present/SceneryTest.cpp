// The composed game's scenery: every environment of the shipped catalogue has its background
// and pieces, and a change of location or time of day at a catch changes the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "PresentWorld.h"
#include "core/GameScene.h"
#include "e2e/GameFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "game/EnvironmentContent.h"
#include "scenery/Backdrop.h"
#include "scenery/BackdropBackground.h"
#include "scenery/BackdropBackgroundItem.h"
#include "scenery/BackdropSpawner.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline::e2e {
namespace {

using presenttest::Pixel;

const std::filesystem::path SPRITES = std::filesystem::path(engine::PackagedAssetsFolder()) / "sprites";

class SceneryTest : public GameFixture {
 protected:
  // The background pictures switched on now.
  std::vector<const BackdropBackgroundItem*> Shown() {
    std::vector<const BackdropBackgroundItem*> shown;
    for (const BackdropBackgroundItem* item : Parts().scenery.background->backdropBackgroundItem) {
      if (item->gameObject().activeInHierarchy()) shown.push_back(item);
    }
    return shown;
  }
  void CatchTheFish() {
    Assets().channels.attackFishEvent.Raise(BigDouble(1e12));
    StepSeconds(3);  // the catch animation and, at a new location, its announcement
    // A new species' dialog would cover the sky.
    for (int i = 0; i < 10 && !Assets().newFishDiscoverySO.Pending().empty(); ++i) Tap(SMALL_WATER);
    ASSERT_TRUE(Assets().newFishDiscoverySO.Pending().empty());
  }
  // The water of the 414 x 896 picture, as the finger on that screen touches it.
  static constexpr engine::Vector2 SMALL_WATER{207, 376};
  // The sky between the HUD and the horizon, well clear of the clouds' heights.
  static Pixel Sky(engine::OffscreenRenderer& renderer) { return renderer.PixelAt(207, 896 - 250); }
  static int Brightness(Pixel p) { return p.r + p.g + p.b; }
};

TEST_F(SceneryTest, EveryEnvironmentLoadsItsBackgroundAndItsPieces) {
  std::vector<EnvironmentContent> authored;
  ContentLoadReport report = LoadEnvironmentContent(EnvironmentCataloguePath(engine::PackagedAssetsFolder()), authored);
  EXPECT_TRUE(report.Ok()) << report.errors.front();
  ASSERT_EQ(authored.size(), 10u);

  StartGame();
  BackdropBackground& background = *Parts().scenery.background;
  for (const EnvironmentContent& environment : authored) {
    SCOPED_TRACE(environment.backgroundFile);
    Assets().gameStateSO.currentFishLocation = environment.fishLocation;
    Assets().gameStateSO.currentTimeOfDay = environment.timeOfDay;
    background.SetBackground();
    std::vector<const BackdropBackgroundItem*> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const auto* picture = shown.front()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->path, environment.backgroundFile);
    EXPECT_EQ(picture->sprite->pixelSize, (engine::Vector2{621, 1344})) << "the file is there and reads";
    ASSERT_EQ(environment.backdrops.size(), 2u);
    for (const BackdropContent& kind : environment.backdrops) {
      for (const BackdropPieceContent& piece : kind.templates)
        EXPECT_TRUE(engine::Sprite::ReadImageSize(SPRITES / piece.spriteFile)) << piece.spriteFile;
    }
  }
}

TEST_F(SceneryTest, NightfallAndANewLocationAtACatchChangeThePicture) {
  engine::OffscreenRenderer renderer(414, 896);
  StartGame();
  game->Engine().SetRenderer(&renderer);
  Tap(SMALL_WATER);  // closes the tutorial
  Step(1);
  Pixel day = Sky(renderer);
  EXPECT_GT(Brightness(day), 450) << "a daylight sky";
  const Backdrop* dayCloud = Parts().scenery.cloudSpawner->lastBackdropSpawned;

  // Evening comes between two catches: the next fish is fished at night.
  clock.AdvanceSeconds(8 * 3600);
  CatchTheFish();
  ASSERT_EQ(Assets().gameStateSO.currentTimeOfDay, TimeOfDay::Night);
  Pixel night = Sky(renderer);
  EXPECT_LT(Brightness(night), 250) << "night reads as night";
  EXPECT_NE(Parts().scenery.cloudSpawner->lastBackdropSpawned, dayCloud) << "the night's own clouds";
  EXPECT_FALSE(dayCloud->gameObject().activeSelf());

  // The tenth stage's boss caught: the Nile, still at night.
  User().stage = 99;
  User().unlocked_stage = 99;
  Parts().gameScene->InitStage();
  CatchTheFish();
  ASSERT_EQ(Assets().gameStateSO.currentFishLocation, FishLocation::NileRiver);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown().front()->ID(), "backgrounds/bg_nile_night.svg");
  Pixel nile = Sky(renderer);
  EXPECT_FALSE(presenttest::Near(nile, night, 6)) << nile << " against " << night;
  game->Engine().SetRenderer(nullptr);
}

}  // namespace
}  // namespace driftline::e2e
