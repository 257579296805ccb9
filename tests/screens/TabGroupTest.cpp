/*
 * Checks how tab buttons and their group share the work: the tabs join the group during the first
 * frame, and a click on one activates it and deactivates the rest. Activation shows in the
 * picture, its opacity, the text colour and the panels. Tests must run a frame before they click,
 * and another after destroying a tab, before they look at the group. The icon switch used by the
 * settings menu is checked at the end.
 */
#include "screens/TabGroup.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/ScreensFixture.h"
#include "screens/TabButton.h"
#include "screens/ToggleImageButton.h"

namespace driftline::screenstest {
namespace {

class TabGroupTest : public ScreensFixture {
 protected:
  // Builds a tab that is not yet in the group; that happens in the next frame. The picture starts
  // as composed, a third sprite beside active and inactive, so a test can tell an untouched tab
  // from a switched one. A null inactive sprite selects the dimming path.
  TabButton* Tab(const char* name, const engine::Sprite* inactive) {
    engine::GameObject* object = Object(name, &group->gameObject());
    engine::Image* image = object->AddComponent<engine::Image>();
    image->sprite = &composed;
    auto* tab = object->AddComponent<TabButton>();
    tab->tabGroup = group;
    tab->activeSprite = &active;
    tab->inactiveSprite = inactive;
    tab->buttonText = Object("Label", object)->AddComponent<engine::Text>();
    tab->activeTextMaterial = engine::Color{1, 1, 1, 1};
    tab->inactiveTextMaterial = engine::Color{0.3f, 0.3f, 0.3f, 1};
    // The panels get no parent, so their activeSelf flags change only through the tabs.
    tab->tabPanels = {Object("PanelA"), Object("PanelB")};
    return tab;
  }

  engine::Sprite composed{"composed", "composed.svg", {8, 8}};
  engine::Sprite active{"active", "active.svg", {8, 8}};
  engine::Sprite inactive{"inactive", "inactive.svg", {8, 8}};
  // Runs before SetUp, which works because Object needs only the engine, already built in the base
  // class.
  TabGroup* group = Object("Tabs")->AddComponent<TabGroup>();
};

TEST_F(TabGroupTest, ClickingTheSecondOfThreeShowsOnlyItsPanels) {
  TabButton* first = Tab("First", &inactive);
  TabButton* second = Tab("Second", &inactive);
  TabButton* third = Tab("Third", nullptr);  // no inactive picture: dimmed instead
  Frame();  // the tabs start and register
  // The group lists its tabs in the order they were created.
  EXPECT_EQ(group->tabButtons, (std::vector<TabButton*>{first, second, third}));
  // Until the first click everything stays as composed.
  for (TabButton* tab : group->tabButtons) {
    EXPECT_EQ(tab->image->sprite, &composed);
    for (engine::GameObject* panel : tab->tabPanels) EXPECT_TRUE(panel->activeSelf());
  }

  second->OnTabClick();
  EXPECT_EQ(second->image->sprite, &active);
  EXPECT_EQ(second->image->color, engine::Color::White());
  EXPECT_EQ(second->buttonText->color, *second->activeTextMaterial);
  EXPECT_EQ(first->image->sprite, &inactive);
  EXPECT_EQ(first->image->color.a, 1);
  EXPECT_EQ(first->buttonText->color, *first->inactiveTextMaterial);
  EXPECT_EQ(third->image->sprite, &composed);  // keeps its picture, nearly invisible
  // Dimming changes the opacity, not the active state. The click on this tab below must bring it
  // back from 0.01 to 1.
  EXPECT_FLOAT_EQ(third->image->color.a, 0.01f);
  for (TabButton* tab : {first, second, third}) {
    // Both panels of a tab go together, and those of the other tabs must be off.
    for (engine::GameObject* panel : tab->tabPanels) EXPECT_EQ(panel->activeSelf(), tab == second);
  }

  third->OnTabClick();
  EXPECT_EQ(third->image->sprite, &active);
  EXPECT_EQ(third->image->color.a, 1);
  EXPECT_EQ(second->image->sprite, &inactive);
  for (TabButton* tab : {first, second, third}) {
    for (engine::GameObject* panel : tab->tabPanels) EXPECT_EQ(panel->activeSelf(), tab == third);
  }
}

TEST_F(TabGroupTest, ATabWithoutTextMaterialsKeepsItsTextColour) {
  TabButton* tab = Tab("Only", &inactive);
  tab->activeTextMaterial.reset();
  tab->inactiveTextMaterial.reset();
  // Differs from both colours the helper set, so a leftover material would show.
  tab->buttonText->color = engine::Color{0.2f, 0.4f, 0.6f, 1};
  Frame();
  tab->OnTabClick();
  // Called directly because a lone tab has no neighbour whose click would deactivate it; with the
  // click above, both directions are covered.
  tab->SetTabActive(false);
  EXPECT_EQ(tab->buttonText->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST_F(TabGroupTest, ADestroyedTabLeavesItsGroup) {
  TabButton* first = Tab("First", &inactive);
  TabButton* second = Tab("Second", &inactive);
  Frame();
  Scene().Destroy(&first->gameObject());
  Frame();
  EXPECT_EQ(group->tabButtons, std::vector<TabButton*>{second});
  second->OnTabClick();  // must not reach the destroyed tab
  EXPECT_EQ(second->image->sprite, &active);
}

class ToggleImageButtonTest : public ScreensFixture {};

TEST_F(ToggleImageButtonTest, ShowsExactlyOneIcon) {
  auto* toggle = Object("Toggle")->AddComponent<ToggleImageButton>();
  toggle->onIcon = Object("On", &toggle->gameObject());
  toggle->offIcon = Object("Off", &toggle->gameObject());
  // The repeated true shows that the call sets a state rather than flipping it.
  for (bool on : {false, true, true, false}) {
    toggle->SetIsOn(on);
    EXPECT_EQ(toggle->onIcon->activeSelf(), on);
    EXPECT_EQ(toggle->offIcon->activeSelf(), !on);
  }
}

}  // namespace
}  // namespace driftline::screenstest
