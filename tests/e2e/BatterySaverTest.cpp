// The battery saver in the composed game: fewer drawn frames after fifteen quiet seconds, all
// of them again at the next touch, the same game either way, and its switch in the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/PlayerPrefSO.h"
#include "device/PreferenceStore.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/BatterySaver.h"
#include "framework/MenuManager.h"
#include "screens/SettingsMenu.h"
#include "screens/ToggleImageButton.h"

namespace driftline::e2e {
namespace {

class BatterySaverTest : public GameFixture {
 protected:
  BatterySaver* Saver() {
    for (engine::Component* c : game->Scene().components()) {
      if (auto* saver = dynamic_cast<BatterySaver*>(c)) return saver;
    }
    return nullptr;
  }
  long Drawn() { return game->Engine().framesDrawn(); }
  // Frames drawn over the next `frames` frames.
  long DrawnOver(int frames) {
    long before = Drawn();
    Step(frames);
    return Drawn() - before;
  }
  static engine::Vector2 Centre(const engine::Component& c) {
    engine::UiRect r = c.GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // Two minutes of play in bursts of taps with quiet spells of twenty seconds between them;
  // answers the stored record and the frames drawn.
  std::pair<std::string, long> Play(bool saverOn) {
    StartGame();
    Assets().playerPrefSO.SetBatterySaver(saverOn);
    DismissTutorial();
    for (int burst = 0; burst < 4; ++burst) {
      for (int tap = 0; tap < 12; ++tap) {
        Tap();
        Step(10);
      }
      StepSeconds(20);
    }
    long drawn = Drawn();
    QuitGame();
    device::PreferenceStore stored(folder.Path() / device::PreferenceStore::FILE_NAME);
    return {stored.GetString(PlayerPrefSO::USER_KEY), drawn};
  }
};

TEST_F(BatterySaverTest, AfterFifteenQuietSecondsEveryOtherFrameIsDrawnUntilTheNextTouch) {
  StartGame();
  DismissTutorial();
  ASSERT_TRUE(Assets().playerPrefSO.BatterySaver()) << "on by default";
  EXPECT_EQ(DrawnOver(14 * 60), 14 * 60);
  EXPECT_FALSE(Saver()->IsSaving());
  Step(65);
  EXPECT_TRUE(Saver()->IsSaving());
  EXPECT_EQ(DrawnOver(120), 60) << "30 of the 60 frames a second";

  game->Input().Tap(0, WATER);
  EXPECT_EQ(DrawnOver(1), 1) << "the frame of the touch is drawn";
  EXPECT_FALSE(Saver()->IsSaving());
  EXPECT_EQ(DrawnOver(120), 120);
}

TEST_F(BatterySaverTest, TheSameRecordAfterTheSamePlayWithTheSaverOnAndOff) {
  auto [withSaver, drawnWithSaver] = Play(true);
  // The second player starts as the first did: an empty folder, the same morning.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) std::filesystem::remove_all(entry);
  clock.SetUtcNow(engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc));
  auto [withoutSaver, drawnWithoutSaver] = Play(false);
  EXPECT_LT(drawnWithSaver, drawnWithoutSaver - 60 * 10) << "the saver drew fewer frames";
  EXPECT_FALSE(withSaver.empty());
  EXPECT_EQ(withSaver, withoutSaver);
}

TEST_F(BatterySaverTest, TheSettingsSwitchTurnsItOffForGood) {
  StartGame();
  DismissTutorial();
  auto* settings = dynamic_cast<SettingsMenu*>(Parts().menuManager->FindMenu("SettingsMenu"));
  ASSERT_NE(settings, nullptr);
  Assets().channels.openMenuEvent.Raise("SettingsMenu");
  Step(2);
  ToggleImageButton* toggle = settings->toggleBatterySaverButton;
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->onIcon->activeSelf());
  Tap(Centre(*toggle));
  EXPECT_FALSE(Assets().playerPrefSO.BatterySaver());
  EXPECT_TRUE(toggle->offIcon->activeSelf());
  EXPECT_FALSE(toggle->onIcon->activeSelf());

  QuitGame();
  StartGame();
  EXPECT_FALSE(Assets().playerPrefSO.BatterySaver());
  StepSeconds(20);
  EXPECT_FALSE(Saver()->IsSaving());
  EXPECT_EQ(DrawnOver(60), 60);
}

}  // namespace
}  // namespace driftline::e2e
