// Perks bought through the activation protocol, played through the composed scene.
#include <gtest/gtest.h>

#include "core/GameStateSO.h"
#include "core/PlayerController.h"
#include "core/PlayerPrefSO.h"
#include "device/PreferenceStore.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "perks/ActivePerksItem.h"
#include "perks/PerkCollection.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

class PerkTest : public GameFixture {
 protected:
  // The first perk of the shipped catalogue that fits.
  const PerkModel& FindPerk(bool adPerk, bool automatic) {
    for (const PerkModel& perk : Assets().perkCollection.Array()) {
      bool fits = perk.isAdsPerk == adPerk && perk.duration > 0 &&
                  (automatic ? perk.alpacaAttacksPerSecond > 0 : perk.alpacaAttackMultiplier > 0);
      if (fits) return perk;
    }
    ADD_FAILURE() << "no such perk in the catalogue";
    return Assets().perkCollection.Array().front();
  }

  // What the gem shop and the bird do: record it, save, ask for an upload, announce it.
  void Activate(const PerkModel& perk) {
    User().AddPerk(perk);
    Assets().playerPrefSO.SaveUserInPlayerPref();
    Assets().channels.networkSaveMeEvent.Raise(true);
    Assets().channels.addPerkEvent.Raise(perk.id);
  }

  double HpAfterTap() {
    double before = Assets().gameStateSO.FishCurrentHp().ToDouble();
    Tap();
    return before - Assets().gameStateSO.FishCurrentHp().ToDouble();
  }

  const InGameUi& Hud() { return *Parts().inGameUi; }
};

TEST_F(PerkTest, ABoughtPerkChangesTheNextTapAndExpiresOnTime) {
  StartGame();
  DismissTutorial();
  const PerkModel& perk = FindPerk(false, false);
  Activate(perk);
  EXPECT_DOUBLE_EQ(HpAfterTap(), 1.5 * perk.alpacaAttackMultiplier);

  ASSERT_EQ(Hud().ActivePerksItems().count(perk.id), 1u);
  const ActivePerksItem* icon = Hud().ActivePerksItems().at(perk.id);
  EXPECT_TRUE(icon->gameObject().activeInHierarchy());

  StepSeconds(perk.duration - 2);
  EXPECT_EQ(Assets().playerPrefSO.activePerks.count(perk.id), 1u);
  StepSeconds(2.1);
  EXPECT_EQ(Assets().playerPrefSO.activePerks.count(perk.id), 0u);
  EXPECT_FLOAT_EQ(Assets().playerPrefSO.combinedAlpacaAttackMultiplier, 1);
  EXPECT_DOUBLE_EQ(HpAfterTap(), 1.5);
  StepSeconds(1.1);
  EXPECT_FALSE(icon->gameObject().activeSelf());  // its countdown hid it a second after the end
}

TEST_F(PerkTest, ActivatingARunningPerkAgainKeepsOneIconAndOneEffect) {
  StartGame();
  const PerkModel& perk = FindPerk(false, false);
  Activate(perk);
  StepSeconds(10);
  const ActivePerksItem* icon = Hud().ActivePerksItems().at(perk.id);
  engine::DateTime firstEnd = icon->endTime;
  Activate(perk);
  EXPECT_EQ(Hud().ActivePerksItems().size(), 1u);
  EXPECT_NEAR((icon->endTime - firstEnd).TotalSeconds(), 10, 0.05);  // the countdown starts over
  EXPECT_FLOAT_EQ(Assets().playerPrefSO.combinedAlpacaAttackMultiplier, perk.alpacaAttackMultiplier);
  EXPECT_EQ(Hud().activePerksItemTemplateHolder->childCount(), 2);  // the template and one item
}

TEST_F(PerkTest, AnInstantPerkPaysAtOnceAndShowsNothing) {
  StartGame();
  const PerkModel* chest = nullptr;
  for (const PerkModel& perk : Assets().perkCollection.Array()) {
    if (!perk.isAdsPerk && perk.duration == 0 && perk.instantLevelUpCostTimesGold > 0) chest = &perk;
  }
  ASSERT_NE(chest, nullptr);
  double pay = User().LevelUpCost().ToDouble() * chest->instantLevelUpCostTimesGold;
  Activate(*chest);
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), pay);
  EXPECT_EQ(User().GetPerk(chest->id), nullptr);
  EXPECT_TRUE(Hud().ActivePerksItems().empty());
  EXPECT_FALSE(Hud().perkBg->activeSelf());
  Assets().channels.addPerkEvent.Raise(987654);  // not in the catalogue either
  EXPECT_TRUE(Hud().ActivePerksItems().empty());
}

TEST_F(PerkTest, AnAutomaticAttackPerkPullsAtItsRateUntilItEnds) {
  StartGame();
  const PerkModel& perk = FindPerk(false, true);
  Activate(perk);
  EXPECT_TRUE(Parts().playerController->IsAutoAttacking());
  StepSeconds(perk.duration + 1);
  EXPECT_FALSE(Parts().playerController->IsAutoAttacking());
  // The routine attacked at the rate for the whole perk, the taps' damage window stayed empty.
  EXPECT_GT(User().UserFishes().Size(), 0);
  EXPECT_TRUE(Assets().playerPrefSO.TotalActiveDamage().Equals(BigDouble::Zero));
}

TEST_F(PerkTest, AnAdPerkRunningWhenTheHudOpensIsShownAtOnce) {
  StartGame();
  const PerkModel perk = FindPerk(true, false);  // a copy: the catalogue goes with the game
  Activate(perk);
  ASSERT_TRUE(Hud().perkBg->activeSelf());
  QuitGame();

  StartGame();  // the perk is restored from the record, then the HUD opens
  ASSERT_NE(Hud().AdPerkModel(), nullptr);
  EXPECT_TRUE(Hud().perkBg->activeSelf());
  int left = static_cast<int>(perk.duration) - 1;
  EXPECT_EQ(Hud().perkDescriptionText->text(), "Your alpaca pulls twice as hard. (" + std::to_string(left) + "s)");
  EXPECT_NEAR(Hud().perkDurationSlider->value(), (perk.duration - 0.04) / perk.duration, 0.01);

  StepSeconds(perk.duration);
  EXPECT_FALSE(Hud().perkBg->activeSelf());
}

TEST_F(PerkTest, TheAdPerkCaptionCountsWholeSecondsDown) {
  StartGame();
  const PerkModel& perk = FindPerk(true, false);
  Activate(perk);
  StepSeconds(perk.duration - 0.4);
  EXPECT_EQ(Hud().perkDescriptionText->text(), "Your alpaca pulls twice as hard. (0s)");
  EXPECT_TRUE(Hud().perkBg->activeSelf());
  StepSeconds(0.5);
  EXPECT_FALSE(Hud().perkBg->activeSelf());
}

// A stored record may hold any end time the calendar has; the caption holds at the largest
// count of seconds instead of wrapping round to a negative one.
TEST_F(PerkTest, AnAdPerkEndingInTheLastYearShowsAFiniteCaption) {
  StartGame();
  const PerkModel perk = FindPerk(true, false);
  Activate(perk);
  QuitGame();
  {
    device::PreferenceStore preferences(folder.Path() / "preferences.db");
    std::string record = preferences.GetString(PlayerPrefSO::USER_KEY);
    const std::string key = "\"end_time\":\"";
    const size_t start = record.find(key) + key.size();
    record.replace(start, record.find('"', start) - start, "9999-12-31T23:59:59.9999999Z");
    preferences.SetString(PlayerPrefSO::USER_KEY, record);
  }
  StartGame();
  ASSERT_NE(Hud().AdPerkModel(), nullptr);
  EXPECT_EQ(Hud().perkDescriptionText->text(), "Your alpaca pulls twice as hard. (2147483647s)");
  EXPECT_TRUE(Hud().perkBg->activeSelf());
}

}  // namespace
}  // namespace driftline::e2e
