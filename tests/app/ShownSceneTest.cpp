// What a screenshot shows depends on its frames and taps, never on how fast the machine
// renders them: the game runs on the autoplay's fixed clock there.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "FixedGameClock.h"
#include "OffscreenRuns.h"
#include "PlayerData.h"
#include "ShownScene.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Clock.h"
#include "engine/frame/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

// Pulls for a second, then a stall, then the label's update of the second second.
constexpr int FIRST_PULL = 30;
constexpr int LAST_PULL = 90;
constexpr int STALLED_FRAME = 100;
constexpr int FRAMES = 150;

// The damage-per-second label after a second of pulls, when the machine stalls for `stall`
// after them (as a slow one, or an emulated one, does all along).
std::string DpsLabelAfterPulls(std::chrono::milliseconds stall) {
  std::string error;
  std::optional<PlayerData> player = PlayerData::Temporary(&error);
  if (!player) return error;
  SceneChoice choice{false, player->Folder(), engine::PackagedAssetsFolder(), 1};
  choice.temporaryPlayer = true;
  choice.frameClock = true;
  std::unique_ptr<ShownScene> scene = MakeShownScene(choice);
  for (int frame = 0; frame < FRAMES; ++frame) {
    if (frame >= FIRST_PULL && frame <= LAST_PULL && frame % 6 == 0) {
      scene->Tap(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.42f);
    }
    if (frame == STALLED_FRAME) std::this_thread::sleep_for(stall);
    scene->Frame(OFFSCREEN_FRAME_SECONDS);
  }
  for (engine::Component* component : scene->Engine().scene().components()) {
    auto* text = dynamic_cast<engine::Text*>(component);
    if (text != nullptr && text->isActiveAndEnabled() && text->text().ends_with(" m/s")) return text->text();
  }
  return "no damage-per-second label";
}

TEST(ShownSceneTest, TheDamagePerSecondOfAScreenshotDoesNotDependOnTheMachinesSpeed) {
  std::string quick = DpsLabelAfterPulls(std::chrono::milliseconds(0));
  // Longer than the three seconds over which the pulls' damage counts.
  std::string stalled = DpsLabelAfterPulls(std::chrono::milliseconds(3200));
  EXPECT_NE(quick, "0 m/s");
  EXPECT_EQ(stalled, quick);
}

// The app gives every scene a folder, a temporary player's too: that one starts on the morning.
TEST(ShownSceneTest, AScreenshotOfATemporaryPlayerStartsOnTheFixedMorning) {
  std::string error;
  std::optional<PlayerData> player = PlayerData::Temporary(&error);
  ASSERT_TRUE(player) << error;
  SceneChoice choice{false, player->Folder(), engine::PackagedAssetsFolder(), 1};
  choice.temporaryPlayer = true;
  choice.frameClock = true;
  std::unique_ptr<ShownScene> scene = MakeShownScene(choice);
  EXPECT_EQ(engine::Clock::Current().UtcNow(), driftline::FixedGameClock().UtcNow());
}

// A screenshot of a player's own data must not stamp its record with the fixed morning: the
// next start would count the months between as time away.
TEST(ShownSceneTest, AScreenshotOfAPlayersOwnDataRunsFromTheRealTime) {
  testsupport::TempDir dataFolder;
  SceneChoice choice{false, dataFolder.Path(), engine::PackagedAssetsFolder(), 1};
  choice.frameClock = true;
  const engine::DateTime realStart = engine::SystemClock().UtcNow();
  std::unique_ptr<ShownScene> scene = MakeShownScene(choice);
  const engine::DateTime gameStart = engine::Clock::Current().UtcNow();
  for (int frame = 0; frame < 60; ++frame) scene->Frame(OFFSCREEN_FRAME_SECONDS);
  const engine::DateTime gameEnd = engine::Clock::Current().UtcNow();

  EXPECT_NEAR((gameStart - realStart).TotalSeconds(), 0, 60);
  EXPECT_NEAR((gameEnd - gameStart).TotalSeconds(), 1, 1e-3);  // a second of frames
}

}  // namespace
