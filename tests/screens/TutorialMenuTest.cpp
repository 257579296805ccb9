#include "screens/TutorialMenu.h"

#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"
#include "screens/ScreensFixture.h"

namespace driftline::screenstest {
namespace {

class TutorialMenuTest : public ScreensFixture {};

TEST_F(TutorialMenuTest, ClosingRecordsThatItWasShownAndSavesItAtOnce) {
  StringVariable id{"TutorialMenu"};
  StringGameEvent onCloseMenu;
  std::vector<std::string> closed;
  Listen(*probe, onCloseMenu, [&](const std::string& menuId) {
    // The flag is set after the menu has closed.
    EXPECT_FALSE(profile.HasShownTutorial());
    closed.push_back(menuId);
  });
  auto* menu = Object("Tutorial")->AddComponent<TutorialMenu>();
  menu->playerPrefSO = &profile;
  menu->SetID(&id);
  menu->SetOnCloseMenuEvent(&onCloseMenu);
  ASSERT_FALSE(profile.HasShownTutorial());

  menu->OpenMenu();
  EXPECT_FALSE(profile.HasShownTutorial());  // opening is not showing it through
  menu->CloseMenu();
  EXPECT_EQ(closed, std::vector<std::string>{"TutorialMenu"});
  EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_TRUE(profile.HasShownTutorial());

  // A new run reads it back from the store.
  PlayerPrefSO restarted(preferences, credentials);
  restarted.ResetState();
  EXPECT_TRUE(restarted.HasShownTutorial());
}

}  // namespace
}  // namespace driftline::screenstest
