/*
 * Drives the perk manager in a small scene, on a clock the tests move by hand, and checks what it
 * leaves in the profile: the combined totals, the set of active perks and the stored record. A
 * purchase goes through Buy, and time passes through Wait, which moves the clock and runs one
 * frame so that the manager can notice ended perks. A listener counts the raises of
 * updatePerkEvent, which tells a real change from a repeated announcement. A parameterized suite
 * on the same fixture checks that totals come back to their neutral values exactly, and the last
 * test covers the catalogue's lists without a scene.
 */
#include "perks/PerksManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "perks/PerkCollection.h"
#include "primitives/GameEvents.h"
#include "primitives/Listen.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Effect fields keep PerkModel's defaults, so a caller sets just the ones its test is about. A
// duration of 0 is for the perk that pays at once.
PerkModel Timed(int64_t id, float duration) {
  PerkModel perk;
  perk.id = id;
  perk.description = "perk_" + std::to_string(id) + "_desc";
  perk.gemCost = 10;
  perk.duration = duration;
  return perk;
}

// The perk manager on a small scene, with the activation protocol as the gem shop and the
// bird follow it: the record first, then addPerkEvent.
class PerksManagerTest : public ::testing::Test {
 protected:
  // Declared first because both stores below build their paths from it, and so it is also
  // destroyed after them.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  engine::TestClock clock{DateTime::FromParts(2021, 5, 1, 9, 0, 0, DateTimeKind::Utc), 60};
  engine::ScopedClock scopedClock{clock};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
  PlayerPrefSO profile{preferences, credentials};
  PerkCollection perks;
  GameEvent updatePerkEvent;
  LongGameEvent addPerkEvent;
  // Declared after the profile, the collection and the events, so it is destroyed before them and
  // the manager's raw pointers stay valid for as long as the manager lives.
  engine::Engine engine;
  PerksManager* manager = nullptr;
  int perkUpdates = 0;

  void SetUp() override {
    profile.ResetState();
    std::vector<PerkModel> all;
    PerkModel attack = Timed(1, 60);
    attack.alpacaAttackMultiplier = 2;
    all.push_back(attack);
    PerkModel gold2 = Timed(2, 60);
    gold2.goldMultiplier = 2;
    all.push_back(gold2);
    PerkModel gold3 = Timed(3, 120);
    gold3.goldMultiplier = 3;
    all.push_back(gold3);
    PerkModel auto2 = Timed(4, 30);
    auto2.alpacaAttacksPerSecond = 2;
    all.push_back(auto2);
    // Perks 5 and 6 share the boss flag but last 10 s and 100 s, which lets a test end one while
    // the other still holds it.
    PerkModel everything = Timed(5, 10);
    everything.followerAttackMultiplier = 1.5f;
    everything.idleGoldMultiplier = 4;
    everything.rareCatchChanceMultiplier = 3;
    everything.bossFishesNoPullBack = true;
    all.push_back(everything);
    PerkModel line = Timed(6, 100);
    line.bossFishesNoPullBack = true;
    all.push_back(line);
    PerkModel gems = Timed(7, 0);
    gems.instantGem = 50;
    gems.instantLevelUpCostTimesGold = 2;
    all.push_back(gems);
    // Init builds its lists from the stored array, so it has to follow each SetArray.
    perks.SetArray(all);
    perks.Init();

    engine::GameObject* object = engine.scene().CreateGameObject("PerksManager");
    manager = object->AddComponent<PerksManager>();
    manager->perkCollection = &perks;
    manager->playerPrefSO = &profile;
    manager->updatePerkEvent = &updatePerkEvent;
    Listen(addPerkEvent, manager, &PerksManager::AddPerk);
    Listen(*object, updatePerkEvent, [this] { ++perkUpdates; });
  }

  // The event carries just the id, so the end time has to be in the record by then. The id must be
  // in the current collection, because the result of Get is dereferenced.
  void Buy(int64_t id) {
    profile.userModel.AddPerk(*perks.Get(id));
    profile.SaveUserInPlayerPref();
    addPerkEvent.Raise(id);
  }
  // One short frame is enough to end a 60 s perk, because the end is judged by the clock and not
  // by adding up frame times.
  void Wait(double seconds) {
    clock.AdvanceSeconds(seconds);
    engine.Frame(0.02);
  }
};

TEST_F(PerksManagerTest, ABoughtPerkChangesTheMultipliersUntilItsEnd) {
  Buy(1);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 2);
  EXPECT_TRUE(profile.activePerks.contains(1));
  EXPECT_EQ(perkUpdates, 1);

  Wait(59.9);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 2);
  EXPECT_EQ(perkUpdates, 1);

  Wait(0.1);  // the end time exactly: ended
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 1);
  EXPECT_FALSE(profile.activePerks.contains(1));
  EXPECT_EQ(perkUpdates, 2);
  Wait(1);
  EXPECT_EQ(perkUpdates, 2) << "the end is announced once";
}

// Perk 5 sets four effects at once. Multipliers rest at 1, attacks per second at 0 and the flag at
// false; an unset 0 that was multiplied in would turn a resting 1 into 0.
TEST_F(PerksManagerTest, EveryEffectIsAppliedAndUndone) {
  Buy(5);
  EXPECT_FLOAT_EQ(profile.combinedFollowerAttackMultiplier, 1.5f);
  EXPECT_FLOAT_EQ(profile.combinedIdleGoldMultiplier, 4);
  EXPECT_FLOAT_EQ(profile.combinedRareCatchChanceMultiplier, 3);
  EXPECT_TRUE(profile.bossFishesNoPullBackPerk);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 1) << "fields at 0 take no part";
  EXPECT_FLOAT_EQ(profile.combinedGoldMultiplier, 1);
  EXPECT_FLOAT_EQ(profile.combinedAttacksPerSecond, 0);

  Wait(10);
  EXPECT_FLOAT_EQ(profile.combinedFollowerAttackMultiplier, 1);
  EXPECT_FLOAT_EQ(profile.combinedIdleGoldMultiplier, 1);
  EXPECT_FLOAT_EQ(profile.combinedRareCatchChanceMultiplier, 1);
  EXPECT_FALSE(profile.bossFishesNoPullBackPerk);
}

TEST_F(PerksManagerTest, DifferentPerksMultiplyAndFallBackWhenOneEnds) {
  Buy(2);
  Buy(3);
  // Both start at the same moment: 2 x 3 = 6 for the first 60 s, then 3 until 120 s, then 1.
  EXPECT_FLOAT_EQ(profile.combinedGoldMultiplier, 6);
  Wait(60);
  EXPECT_FLOAT_EQ(profile.combinedGoldMultiplier, 3);
  Wait(60);
  EXPECT_FLOAT_EQ(profile.combinedGoldMultiplier, 1);
}

TEST_F(PerksManagerTest, AutomaticAttacksAddUpAndReturnToZero) {
  Buy(4);
  EXPECT_FLOAT_EQ(profile.combinedAttacksPerSecond, 2);
  EXPECT_EQ(perkUpdates, 1);
  Wait(30);
  EXPECT_FLOAT_EQ(profile.combinedAttacksPerSecond, 0);
  EXPECT_EQ(perkUpdates, 2);
}

TEST_F(PerksManagerTest, BuyingARunningPerkAgainRenewsItsTimeButNotItsEffect) {
  Buy(1);
  Wait(40);
  Buy(1);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 2);
  // The first purchase ends at 60 s. The second, made at 40 s, moves the end to 100 s, so the perk
  // still runs at 99 s and stops at 100 s. The multiplier stays 2 and does not become 4.
  EXPECT_EQ(profile.userModel.GetPerk(1)->endTime, clock.Now().AddSeconds(60));
  EXPECT_EQ(perkUpdates, 2);
  Wait(59);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 2) << "the first end time has passed";
  Wait(1);
  EXPECT_FLOAT_EQ(profile.combinedAlpacaAttackMultiplier, 1);
}

TEST_F(PerksManagerTest, AnInstantPerkPaysAtOnceAndNeverRuns) {
  // Read before the purchase, so the expected gold rests on the level the player had when buying.
  const BigDouble levelUpCost = profile.userModel.LevelUpCost();
  Buy(7);
  // Buy charges nothing, so the perk's price of 10 plays no part and the balance is the 50 paid
  // out.
  EXPECT_DOUBLE_EQ(profile.userModel.gem.ToDouble(), 50);
  EXPECT_NEAR(profile.userModel.gold.ToDouble(), (levelUpCost * BigDouble(2.0)).ToDouble(), 1e-9);
  EXPECT_EQ(profile.userModel.GetPerk(7), nullptr);
  EXPECT_TRUE(profile.activePerks.empty());
  EXPECT_EQ(perkUpdates, 1);
}

TEST_F(PerksManagerTest, InitRestoresOnlyThePerksStillRunning) {
  profile.userModel.AddPerk(*perks.Get(2));  // ends in 60 s
  // With T as the starting time, perk 2 ends at T + 60. Perk 3 lasts 120 s and is recorded at T -
  // 120, so it ends exactly at T, and an end equal to now counts as over.
  clock.AdvanceSeconds(-120);
  profile.userModel.AddPerk(*perks.Get(3));  // ended 0 s ago after the clock comes back
  clock.AdvanceSeconds(120);
  profile.SaveUserInPlayerPref();
  profile.ResetState();  // a restart: neutral values, the record read back

  // Neither perk was announced through addPerkEvent, so the manager can learn of them here from
  // the record alone. The gold total is then 2, not 2 x 3.
  manager->Init();
  EXPECT_TRUE(profile.activePerks.contains(2));
  EXPECT_FALSE(profile.activePerks.contains(3));
  EXPECT_FLOAT_EQ(profile.combinedGoldMultiplier, 2);
  EXPECT_NE(profile.userModel.GetPerk(3), nullptr) << "expired entries stay in the record";
}

TEST_F(PerksManagerTest, TheBossLineHoldsWhileAnyPerkWithItRuns) {
  Buy(5);  // 10 s
  Buy(6);  // 100 s
  Wait(10);
  EXPECT_TRUE(profile.bossFishesNoPullBackPerk);
  Wait(90);
  EXPECT_FALSE(profile.bossFishesNoPullBackPerk);
}

// Totals that are taken apart perk by perk keep the rounding of every step; the ones left
// are rebuilt from the perks still running, so they land exactly on the neutral values.
struct EndingCase {
  const char* name;
  // Members are picked by pointer so that one test body serves sums and products alike: this one
  // is set on each perk, the next is read from the profile.
  float PerkModel::*field;
  float PlayerPrefSO::*total;
  std::vector<float> values;  // one perk each; the first ends first
  // Also tells the kinds of total apart: 0 for a sum, 1 for a product.
  float neutral;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class PerkTotalsTest : public PerksManagerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PerkTotalsTest, EndedPerksLeaveExactlyTheNeutralValue) {
  const EndingCase& c = GetParam();
  std::vector<PerkModel> all;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    // The perks last 10 s, 20 s and so on. The two waits below fit exactly two values per case; a
    // third perk would still be running at the last check.
    PerkModel perk = Timed(static_cast<int64_t>(100 + i), static_cast<float>(10 * (i + 1)));
    perk.*c.field = c.values[i];
    all.push_back(perk);
  }
  perks.SetArray(all);
  perks.Init();
  for (const PerkModel& perk : all) Buy(perk.id);

  // While the first has ended and the second runs, the total is that perk's value alone.
  Wait(10);
  // EXPECT_EQ is meant here, since EXPECT_FLOAT_EQ would accept the small rounding error this test
  // looks for. For a sum the expected value is the last one, such as 0.2f; for a product it is 1 x
  // 1.75f.
  EXPECT_EQ(profile.*c.total, c.neutral == 0 ? c.values.back() : c.neutral * c.values.back()) << c.name;
  Wait(10);
  EXPECT_EQ(profile.*c.total, c.neutral) << c.name;
}

// 0.1, 0.2, 0.3 and 1.4 have no exact binary form, so adding and then subtracting them, or
// multiplying and then dividing, may miss the neutral value by a last digit.
INSTANTIATE_TEST_SUITE_P(Drift, PerkTotalsTest,
                         ::testing::Values(EndingCase{"attacks 0.1 + 0.2",
                                                      &PerkModel::alpacaAttacksPerSecond,
                                                      &PlayerPrefSO::combinedAttacksPerSecond,
                                                      {0.1f, 0.2f},
                                                      0},
                                           EndingCase{"attacks 0.3 then 0.1",
                                                      &PerkModel::alpacaAttacksPerSecond,
                                                      &PlayerPrefSO::combinedAttacksPerSecond,
                                                      {0.3f, 0.1f},
                                                      0},
                                           EndingCase{"idle gold 1.4 x 1.75",
                                                      &PerkModel::idleGoldMultiplier,
                                                      &PlayerPrefSO::combinedIdleGoldMultiplier,
                                                      {1.4f, 1.75f},
                                                      1}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                           // Test names may not hold the spaces and dots of the case names, so the
                           // index is used, as in Case0.
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(PerksManagerTest, AnUnknownPerkIsLoggedAndChangesNothing) {
  // Raised directly, because Buy needs a perk that the collection can find.
  addPerkEvent.Raise(404);
  EXPECT_TRUE(profile.activePerks.empty());
  EXPECT_EQ(perkUpdates, 0);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Perk 404"));
}

TEST(PerkCollectionTest, InitListsTheAdPerksAndTheGemPerksInCatalogueOrder) {
  auto perk = [](int64_t id, bool ads, int gemCost) {
    PerkModel p;
    p.id = id;
    p.isAdsPerk = ads;
    p.gemCost = gemCost;
    return p;
  };
  PerkCollection perks;
  // An ad perk with a price is still only the bird's; a free perk is in no list.
  perks.SetArray({perk(9, false, 30), perk(3, true, 0), perk(5, false, 0), perk(1, true, 20), perk(2, false, 5)});
  perks.Init();
  EXPECT_EQ(perks.adsPerks, (std::vector<int64_t>{3, 1}));
  EXPECT_EQ(perks.gemPerks, (std::vector<int64_t>{9, 2}));
  // Being in neither list does not take a perk out of the collection: Get still finds it by id.
  ASSERT_NE(perks.Get(5), nullptr);
}

}  // namespace
}  // namespace driftline
