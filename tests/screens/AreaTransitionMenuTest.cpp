/*
 * Drives the area transition screen through a real MenuManager. Opening it compares the location
 * in the game state with the one announced last: a new one shows its name and waits for
 * ChangeArea, the same one finishes at once. Either way the finished event is raised, which the
 * fixture notes in raised, and the menu leaves the manager's list of opened menus. The last tests
 * let an animation make the ChangeArea call and check the capitals on their own.
 */
#include "screens/AreaTransitionMenu.h"

#include "core/GameStateSO.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "framework/Menu.h"
#include "framework/MenuManager.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"
#include "screens/ScreensFixture.h"

namespace driftline::screenstest {
namespace {

class AreaTransitionMenuTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    manager = Object("MenuManager")->AddComponent<MenuManager>();
    // Hands an ID raised on onCloseMenu to the manager. That is how a menu holding this event gets
    // taken off the opened list.
    Listen(*probe, onCloseMenu, [this](const std::string& id) { manager->OnCloseMenu(id); });

    // A screen under the transition, to see where the back key goes.
    auto* hud = Object("Hud")->AddComponent<Menu>();
    hud->SetID(&hudID);
    auto* settings = Object("Settings")->AddComponent<Menu>();
    settings->SetID(&settingsID);
    settings->SetOnCloseMenuEvent(&onCloseMenu);
    // Lets the back key close the settings, which a later test uses to see that nothing invisible
    // lies on top of them.
    settings->SetCanCloseWithAndroidBackButton(true);

    engine::GameObject* root = Object("AreaTransition");
    menu = root->AddComponent<AreaTransitionMenu>();
    menu->SetID(&transitionID);
    menu->SetOnCloseMenuEvent(&onCloseMenu);
    menu->gameStateSO = &state;
    menu->localization = &*service;
    menu->locationText = Object("LocationText", root)->AddComponent<engine::Text>();
    menu->areaTransitionFinishedEvent = &finished;
    Record(finished, "finished");

    // The menus are listed before Init, and Hud is opened here, so each test starts with Hud at
    // the bottom of the opened list.
    manager->menus = {hud, settings, menu};
    manager->Init();
    manager->OpenMenu("Hud");
  }

  const std::vector<std::string>& Opened() const { return manager->AllOpenedMenus(); }

  // The menus are given the addresses of these IDs and events, so they are members and not locals
  // of SetUp, which would be gone once a test runs.
  StringVariable hudID{"Hud"}, settingsID{"Settings"}, transitionID{"AreaTransitionMenu"};
  StringGameEvent onCloseMenu;
  GameEvent finished;
  GameStateSO state;
  MenuManager* manager = nullptr;
  AreaTransitionMenu* menu = nullptr;
};

TEST_F(AreaTransitionMenuTest, ANewLocationShowsItsNameInCapitalsUntilTheAnimationEnds) {
  state.currentFishLocation = FishLocation::NileRiver;
  manager->OpenMenu("AreaTransitionMenu");
  EXPECT_TRUE(menu->gameObject().activeSelf());
  EXPECT_EQ(menu->locationText->text(), "NILE RIVER");
  EXPECT_EQ(menu->currentFishLocation, FishLocation::NileRiver);
  EXPECT_TRUE(raised.empty());  // the fishing loop waits for the animation

  // No animator is attached in this test, so it makes the call that otherwise comes at the end of
  // the clip.
  menu->ChangeArea();
  EXPECT_EQ(raised, std::vector<std::string>{"finished"});
  // Closed, so the next location change plays it afresh.
  EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_EQ(Opened(), std::vector<std::string>{"Hud"});
}

TEST_F(AreaTransitionMenuTest, TheSameLocationAsLastTimeFinishesAtOnceWithoutShowing) {
  // The game starts at the Pacific Ocean: announcing it again is skipped.
  manager->OpenMenu("Settings");
  state.currentFishLocation = FishLocation::PacificOcean;
  manager->OpenMenu("AreaTransitionMenu");
  EXPECT_EQ(raised, std::vector<std::string>{"finished"});
  EXPECT_FALSE(menu->gameObject().activeSelf());
  // It does not stay listed, so the back key still closes the settings under it.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"Hud", "Settings"}));
  manager->CloseTopMenuWithBackButton();
  EXPECT_EQ(Opened(), std::vector<std::string>{"Hud"});

  // After announcing the Nile, the Nile again is skipped too.
  state.currentFishLocation = FishLocation::NileRiver;
  manager->OpenMenu("AreaTransitionMenu");
  menu->ChangeArea();
  // Drops the event of the first announcement, so that what is recorded next can only come from
  // the second opening.
  raised.clear();
  manager->OpenMenu("AreaTransitionMenu");
  EXPECT_EQ(raised, std::vector<std::string>{"finished"});
  EXPECT_FALSE(menu->gameObject().activeSelf());
}

TEST_F(AreaTransitionMenuTest, TheNameFollowsTheLanguage) {
  service->SetLocalization("ZH_TW");
  state.currentFishLocation = FishLocation::NileRiver;
  manager->OpenMenu("AreaTransitionMenu");
  EXPECT_EQ(menu->locationText->text(), "尼羅河");
  service->SetLocalization("EN");
  // The menu is still open, so its text has to be rewritten in place, and in capitals as on
  // opening.
  manager->UpdateLocalization();
  EXPECT_EQ(menu->locationText->text(), "NILE RIVER");
}

TEST_F(AreaTransitionMenuTest, AnAnimationEndEventChangesTheArea) {
  // The content's animation: a short clip whose end calls ChangeArea.
  engine::AnimatorController controller;
  // The event sits at 1.5 s, the very end of the clip. Its name must be the one given to BindEvent
  // below, as the name is what links the two.
  controller.AddClip(engine::AnimationClip("Announce", 1.5f)).AddEvent(1.5f, "ChangeArea");
  controller.defaultClip = "Announce";
  menu->animator = menu->gameObject().AddComponent<engine::Animator>(&controller);
  menu->animator->BindEvent("ChangeArea", menu, &AreaTransitionMenu::ChangeArea);

  // The second round shows that the clip plays from its start again after the menu was closed and
  // reopened.
  for (FishLocation next : {FishLocation::NileRiver, FishLocation::Swamp}) {
    raised.clear();
    state.currentFishLocation = next;
    manager->OpenMenu("AreaTransitionMenu");
    for (int i = 0; i < 80; ++i) Frame();  // 1.33 s
    EXPECT_TRUE(raised.empty());
    // 80 frames of 1/60 s stay short of the clip's 1.5 s, and 15 more make 95 frames or 1.58 s,
    // just past its end. The event must come in between, and only once.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(raised, std::vector<std::string>{"finished"});
    EXPECT_FALSE(menu->gameObject().activeSelf());
  }
}

TEST(AreaTransitionUpperCase, OnlyLatinLettersChange) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"Sea of Japan", "SEA OF JAPAN"}, {"尼罗河", "尼罗河"}, {"[ERROR KEY x]", "[ERROR KEY X]"}, {"", ""}};
  // Chinese characters take several bytes in UTF-8, none of them in the ASCII range, so they must
  // come through untouched. Letters inside brackets change like the rest, and empty text stays
  // empty.
  for (const Case& c : cases) EXPECT_EQ(AreaTransitionMenu::UpperCase(c.text), c.shown);
}

}  // namespace
}  // namespace driftline::screenstest
