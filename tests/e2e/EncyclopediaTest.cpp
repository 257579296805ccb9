// The discovery dialog, the encyclopedia and the species card in the composed game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "e2e/EconomyFixture.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/FishDiscoveryMenu.h"
#include "screens/FishEncyclopediaMenu.h"
#include "screens/FishInfoMenu.h"
#include "screens/FishItem.h"
#include "screens/FishLocationItem.h"
#include "screens/FishStarItem.h"

namespace driftline::e2e {
namespace {

// The expected stars and bonuses below follow from the rarities of these species: a common one has
// 1 star and gives 0.1 DPS, a rare one 3 stars and 0.5, a legendary one 5 stars and 1. Swapping an
// id for one of another rarity changes those numbers.
constexpr std::int64_t SUNNY_MINNOW = 1001;  // common, Pacific, day
constexpr std::int64_t BUBBLE_SARDINE = 1002;  // common
constexpr std::int64_t LAGOON_PARROTFISH = 1021;  // rare
constexpr std::int64_t SUNBURST_MARLIN = 1041;  // legendary

// The screens are looked up in the running game on each call, so a test calls StartPlaying before
// any of these helpers. Catch fills the record, OpenEncyclopedia goes through the HUD, and Row,
// ShownStars and PageOrder read back what the page then shows.
class EncyclopediaTest : public EconomyFixture {
 protected:
  FishDiscoveryMenu& Discovery() { return *Screen<FishDiscoveryMenu>(Assets().menus.fishDiscoveryMenuID); }
  FishEncyclopediaMenu& Encyclopedia() { return *Screen<FishEncyclopediaMenu>(Assets().menus.fishEncyclopediaMenuID); }
  FishInfoMenu& Card() { return *Screen<FishInfoMenu>(Assets().menus.fishInfoMenuID); }
  // The ASSERTs leave only this helper, not the test that called it: after a failure here the test
  // runs on and may report more failures that follow from the first.
  void OpenEncyclopedia() {
    engine::GameObject* button = HudChild("EncyclopediaButton");
    ASSERT_NE(button, nullptr);
    Tap(Centre(button->transform()));
    ASSERT_TRUE(Encyclopedia().gameObject().activeSelf());
  }
  // Writes the catch straight into the record, without a fight. The rarity comes from the
  // collection, so the record cannot disagree with it. A test that needs an open page to notice
  // the catch raises caughtFishEvent itself.
  void Catch(std::int64_t fishID, float length = 1.0f) {
    const FishModel* model = Assets().fishCollection.Get(fishID);
    ASSERT_NE(model, nullptr);
    User().AddFish(fishID, length, model->rarity);
  }
  FishItem& Row(std::int64_t fishID) { return *Encyclopedia().fishItems.at(fishID); }
  // With filled set, a star counts only if its active sprite is on as well; without it, empty
  // stars count too. An uncaught row therefore gives 0 for filled stars even while its empty ones
  // are visible.
  static int ShownStars(const FishItem& row, bool filled) {
    int shown = 0;
    for (const FishStarItem* star : row.starImages) {
      if (star->gameObject().activeSelf() && (!filled || star->starActiveSprite->activeSelf())) ++shown;
    }
    return shown;
  }
  // The rows on the page, in their order on screen.
  std::vector<std::int64_t> PageOrder() {
    std::vector<std::int64_t> ids;
    engine::Transform& content = *Encyclopedia().fishItemTemplateHolder;
    for (int i = 0; i < content.childCount(); ++i) {
      engine::GameObject& child = content.GetChild(i)->gameObject();
      auto* row = child.GetComponent<FishItem>();
      // Children without a FishItem and rows that are switched off are left out, so the result can
      // be compared directly with the species the page should list.
      if (row != nullptr && child.activeSelf()) ids.push_back(row->fishModel->id);
    }
    return ids;
  }
};

// Three new species in quick succession: one dialog at a time, in catch order.
TEST_F(EncyclopediaTest, NewSpeciesShowOneDialogAtATimeInCatchOrder) {
  StartPlaying();
  // All three are announced before a frame runs or a dialog is closed, so the second and third
  // have to wait their turn behind the first.
  for (std::int64_t id : {SUNNY_MINNOW, LAGOON_PARROTFISH, SUNBURST_MARLIN}) {
    Assets().newFishDiscoverySO.NewFishSpeciesFound(id);
  }
  struct Shown {
    std::int64_t id;
    const char* name;
    const char* bonus;
    // Index of the one holder that must come on, which is the star count less one: 0 for common, 2
    // for rare, 4 for legendary.
    size_t starHolder;
  };
  for (const Shown& s : {Shown{SUNNY_MINNOW, "Sunny Minnow", "+0.1 DPS", 0},
                         Shown{LAGOON_PARROTFISH, "Lagoon Parrotfish", "+0.5 DPS", 2},
                         Shown{SUNBURST_MARLIN, "Sunburst Marlin", "+1 DPS", 4}}) {
    ASSERT_TRUE(Discovery().gameObject().activeSelf()) << s.name;
    EXPECT_EQ(Discovery().currentFishID, s.id);
    EXPECT_EQ(Discovery().fishNameText->text(), s.name);
    EXPECT_EQ(Discovery().perksText->text(), s.bonus);
    EXPECT_EQ(Discovery().fishImage->sprite, Assets().fishCollection.Get(s.id)->fishSprite);
    EXPECT_FALSE(Discovery().starHolders[s.starHolder]->activeSelf());  // the stars come in after a moment
    StepSeconds(0.5);
    // Every holder is checked, not just the expected one, because the same dialog serves all three
    // species and must not keep the stars of the one before.
    for (size_t holder = 0; holder < Discovery().starHolders.size(); ++holder) {
      EXPECT_EQ(Discovery().starHolders[holder]->activeSelf(), holder == s.starHolder) << s.name << " " << holder;
    }
    Tap();  // anywhere closes it; the tap pulls no line
  }
  EXPECT_FALSE(Discovery().gameObject().activeSelf());
  EXPECT_TRUE(Assets().newFishDiscoverySO.Pending().empty());
  // The first fish still has its full 10 hit points. Had one of the closing taps reached the
  // water, the pull of 1.5 would have left 8.5.
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);
}

// The fishing loop's first catch of a species reaches its dialog: nothing logged as missing.
TEST_F(EncyclopediaTest, AFirstCatchOpensTheDiscoveryDialog) {
  // The sink goes in before the game starts, so messages logged while it is being composed are
  // captured too.
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scoped(capture);
  StartPlaying();
  // Far more than the 10 hit points of the first fish, so this single attack is a catch.
  Assets().channels.attackFishEvent.Raise(BigDouble(1e6));
  ASSERT_EQ(User().UserFishes().Size(), 1u);
  EXPECT_TRUE(Discovery().gameObject().activeSelf());
  // The test does not fix which species bites, so the expected id is read from the record, which
  // holds exactly one.
  EXPECT_EQ(Discovery().currentFishID, User().UserFishes().begin()->first);
  // The message after << is evaluated only when the check fails, and by then the log has at least
  // one entry for back() to return.
  EXPECT_FALSE(capture->ContainsAnywhere("menu not found")) << capture->entries().back().message;
}

TEST_F(EncyclopediaTest, AFreshRecordShowsNothingCaught) {
  StartPlaying();
  OpenEncyclopedia();
  // Read from the collection here, but written out as 100 in the next test: a change in the number
  // of species has to be made there as well.
  const size_t species = Assets().fishCollection.Array().size();
  EXPECT_EQ(Encyclopedia().caughtText->text(), "0/" + std::to_string(species));
  EXPECT_EQ(Encyclopedia().bonusAttackText->text(), "+0.00% DPS");
  EXPECT_EQ(Encyclopedia().fishItems.size(), species);
  EXPECT_EQ(PageOrder().size(), species);
  for (const auto& [id, row] : Encyclopedia().fishItems) {
    EXPECT_FALSE(row->button->interactable()) << id;
    EXPECT_EQ(row->bgImage->sprite, Assets().SpriteAt("ui/card_fish_empty.svg")) << id;
    EXPECT_EQ(ShownStars(*row, true), 0) << id;  // empty stars
  }
  // The flag was read above; this sends a real tap to the centre of the row, to see that an
  // uncaught species opens no card.
  TapOn(*Row(SUNNY_MINNOW).button);
  EXPECT_FALSE(Card().gameObject().activeSelf());
}

// Caught species come first, by rarity; the bonus adds up per species.
TEST_F(EncyclopediaTest, CaughtSpeciesComeFirstWithTheirBonus) {
  StartPlaying();
  // Caught in the reverse of the expected order, so a page that merely kept the order of catching
  // would fail.
  Catch(LAGOON_PARROTFISH);
  Catch(SUNNY_MINNOW);
  OpenEncyclopedia();
  EXPECT_EQ(Encyclopedia().caughtText->text(), "2/100");
  // 0.5 for the rare species and 0.1 for the common one make 0.6, shown as 60.00%.
  EXPECT_EQ(Encyclopedia().bonusAttackText->text(), "+60.00% DPS");
  std::vector<std::int64_t> order = PageOrder();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], SUNNY_MINNOW);
  EXPECT_EQ(order[1], LAGOON_PARROTFISH);
  EXPECT_TRUE(Row(SUNNY_MINNOW).button->interactable());
  EXPECT_EQ(Row(SUNNY_MINNOW).bgImage->sprite, Assets().SpriteAt("ui/card_fish.svg"));
  EXPECT_EQ(ShownStars(Row(LAGOON_PARROTFISH), true), 3);

  // A species caught while the page is open joins the caught ones.
  Catch(BUBBLE_SARDINE);
  // The record is changed first and the event raised second, so a page that refreshes on the event
  // finds the new fish already there.
  Assets().channels.caughtFishEvent.Raise(BUBBLE_SARDINE);
  // The sardine is common, so a fresh sort by rarity would put it at index 1, before the
  // parrotfish. Index 2 means that a catch made while the page is open goes behind the rows
  // already caught.
  EXPECT_EQ(PageOrder()[2], BUBBLE_SARDINE);
  EXPECT_EQ(Encyclopedia().caughtText->text(), "3/100");
  EXPECT_EQ(Encyclopedia().bonusAttackText->text(), "+70.00% DPS");
}

TEST_F(EncyclopediaTest, TheArcticTabListsOnlyArcticSpecies) {
  StartPlaying();
  OpenEncyclopedia();
  std::vector<FishLocationItem*>& tabs = Encyclopedia().fishLocationItems;
  ASSERT_EQ(tabs.size(), 6u);
  EXPECT_EQ(tabs[0]->text->text(), "All");
  EXPECT_EQ(tabs[5]->text->text(), "Arctic");
  TapOn(*tabs[5]->button);
  // Locations count from 0 and the All tab comes before them, so tab 5 is location 4.
  EXPECT_EQ(Encyclopedia().currentPageLocation, 4);
  for (size_t i = 0; i < tabs.size(); ++i) {
    // The chosen tab cannot be tapped again and is fully opaque; the other five stay tappable and
    // are dimmed to 0.6.
    EXPECT_EQ(tabs[i]->button->interactable(), i != 5) << i;
    EXPECT_FLOAT_EQ(tabs[i]->text->color.a, i == 5 ? 1.0f : 0.6f) << i;
  }
  int arctic = 0;
  for (const FishModel& model : Assets().fishCollection.Array()) arctic += model.fishLocation == FishLocation::Arctic;
  std::vector<std::int64_t> order = PageOrder();
  // The record is empty here, so uncaught species must be listed too. The count shows that none is
  // missing, and the loop after it that none from elsewhere slipped in.
  EXPECT_EQ(static_cast<int>(order.size()), arctic);
  for (std::int64_t id : order) EXPECT_EQ(Assets().fishCollection.Get(id)->fishLocation, FishLocation::Arctic) << id;

  // The chosen tab stays for the next opening.
  Encyclopedia().CloseMenu();
  OpenEncyclopedia();
  EXPECT_EQ(static_cast<int>(PageOrder().size()), arctic);
}

// A legendary species: five stars in its row and on its card, with what the record knows.
TEST_F(EncyclopediaTest, ACaughtRowOpensItsCard) {
  StartPlaying();
  // The longer fish comes first, so the second catch has to lower the smallest length while
  // leaving the largest alone.
  Catch(SUNBURST_MARLIN, 3.1f);
  Catch(SUNBURST_MARLIN, 2.25f);
  OpenEncyclopedia();
  EXPECT_EQ(ShownStars(Row(SUNBURST_MARLIN), true), 5);
  TapOn(*Row(SUNBURST_MARLIN).button);
  FishInfoMenu& card = Card();
  ASSERT_TRUE(card.gameObject().activeSelf());
  EXPECT_EQ(card.titleText->text(), "Sunburst Marlin");
  EXPECT_EQ(card.dpsText->text(), "+1 Dps");
  EXPECT_EQ(card.locationTitleText->text(), "Location:");
  EXPECT_EQ(card.fishLocationText->text(), "Pacific Ocean");
  EXPECT_EQ(card.dayImage->sprite, card.sunSprite);
  EXPECT_EQ(card.caughtText->text(), "Caught: 2");
  EXPECT_EQ(card.smallestTitleText->text(), "Smallest:");
  // Lengths drop trailing zeros: 2.25 keeps both decimals, while 3.1 is shown as 3.1m and not
  // 3.10m.
  EXPECT_EQ(card.smallestFishText->text(), "2.25m");
  EXPECT_EQ(card.largestTitleText->text(), "Largest:");
  EXPECT_EQ(card.largestFishText->text(), "3.1m");
  int stars = 0;
  for (const engine::Image* star : card.starList) stars += star->gameObject().activeSelf();
  EXPECT_EQ(stars, 5);

  // A common night species afterwards: one star and the moon, the other stars hidden.
  Catch(1101);
  // The card is opened again without being closed, so opening must itself clear the marlin's four
  // extra stars and its sun. The id is typed explicitly because a plain 1101 would be an int.
  Card().OpenMenu(std::int64_t{1101});
  stars = 0;
  for (const engine::Image* star : card.starList) stars += star->gameObject().activeSelf();
  EXPECT_EQ(stars, 1);
  EXPECT_EQ(card.dayImage->sprite, card.moonSprite);
}

// AppendPercentage is static and needs no game, so this is a plain TEST without the fixture.
TEST(EncyclopediaPercentage, IsTimesAHundredWithTwoDecimalsAndGroupedThousands) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.35f and 12.3456f have no exact float value, so their texts depend on rounding to two
  // decimals. 12345.5f is exact and gives 1,234,550, which needs two group separators.
  for (const Case& c : {Case{0, "0.00%"}, Case{0.35f, "35.00%"}, Case{0.6f, "60.00%"}, Case{12.3456f, "1,234.56%"},
                        Case{12345.5f, "1,234,550.00%"}, Case{-0.1f, "-10.00%"}}) {
    std::string out;
    FishEncyclopediaMenu::AppendPercentage(out, c.value);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

}  // namespace
}  // namespace driftline::e2e
