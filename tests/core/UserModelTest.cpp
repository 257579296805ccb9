/*
 * Checks the rules of a player record: how stages move, what levels cost, how the attack is built
 * up, what a reborn resets and keeps, and how perks and gem videos follow the clock. GoogleTest
 * builds a fresh fixture for each test, with a record read from an empty JSON object under a
 * settable clock. Some tests write public fields directly and then call a method; others go
 * through setters, which also refresh the attack. One group works at the ends of the 32-bit and
 * 64-bit ranges and expects results to hold there.
 */
#include "core/UserModel.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <memory>

#include "core/PerkModel.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Members are built from top to bottom, so their order matters: the clock exists before
// scopedClock refers to it, and user is read last, with the test time already in place. Teardown
// runs in reverse.
class UserModelTest : public ::testing::Test {
 protected:
  // The 10:00 start leaves 14 h to midnight UTC, which the gem video tests count on.
  engine::TestClock clock{DateTime::FromParts(2021, 3, 4, 10, 0, 0, DateTimeKind::Utc)};
  engine::ScopedClock scopedClock{clock};
  UserModel user = UserModel::FromJsonText("{}");
};

// --- stage ladder ---------------------------------------------------------------------------

struct LadderCase {
  // The first two numbers and the flag are the input, the last two the result: {28, 28, false, 29,
  // 29} starts at stage 28 with 28 unlocked and must end with both at 29.
  int stage, unlocked;
  bool enterBoss;
  int expectedStage, expectedUnlocked;
  // GoogleTest finds this function by argument-dependent lookup and prints a case as "28/29 enter"
  // rather than as the raw bytes of the struct.
  friend void PrintTo(const LadderCase& c, std::ostream* os) {
    *os << c.stage << "/" << c.unlocked << (c.enterBoss ? " enter" : "");
  }
};

class NextStageTest : public UserModelTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(NextStageTest, AdvancesOrHoldsBelowTheBoss) {
  const LadderCase& c = GetParam();
  user.stage = c.stage;
  user.unlocked_stage = c.unlocked;
  user.NextStage(c.enterBoss);
  EXPECT_EQ(user.stage, c.expectedStage);
  EXPECT_EQ(user.unlocked_stage, c.expectedUnlocked);
}

// A last digit of 9 marks a boss stage. From 28 the step to 29 is held back when 29 is already
// unlocked and the player did not ask to enter; with 28 as the highest unlocked stage the same
// call goes on to 29 and unlocks it.
INSTANTIATE_TEST_SUITE_P(Ladder, NextStageTest,
                         ::testing::Values(LadderCase{28, 29, false, 28, 29},  // held below a known boss
                                           LadderCase{28, 29, true, 29, 29},  // player enters the boss
                                           LadderCase{28, 28, false, 29, 29},  // boss reached first time
                                           LadderCase{0, 0, false, 1, 1},
                                           LadderCase{9, 9, false, 10, 10},  // boss beaten
                                           LadderCase{18, 19, true, 19, 19}));

TEST_F(UserModelTest, StageQueriesFollowTheLadder) {
  struct Case {
    int stage, unlocked, gameStage, subStage;
    bool boss, canSkip;
  };
  // Stage 1234 splits into game stage 123 and sub-stage 4, a division by ten and its remainder.
  // Skipping needs sub-stage 8 with the boss above already unlocked: 18 with 19 unlocked may skip,
  // 18 with 18 may not.
  for (const Case& c :
       {Case{0, 0, 0, 0, false, false}, Case{18, 19, 1, 8, false, true}, Case{18, 18, 1, 8, false, false},
        Case{19, 19, 1, 9, true, false}, Case{1234, 1234, 123, 4, false, false}}) {
    user.stage = c.stage;
    user.unlocked_stage = c.unlocked;
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(user.GameStage(), c.gameStage);
    EXPECT_EQ(user.GameSubStage(), c.subStage);
    EXPECT_EQ(user.IsBossStage(), c.boss);
    EXPECT_EQ(user.CanSkipToBossStage(), c.canSkip);
  }
}

TEST_F(UserModelTest, PreviousStageKeepsTheUnlockedStage) {
  user.stage = 29;
  user.unlocked_stage = 29;
  // The current stage drops alone, which leaves 28 with 29 unlocked, the very state in which the
  // boss can be skipped to.
  user.PreviousStage();
  EXPECT_EQ(user.stage, 28);
  EXPECT_EQ(user.unlocked_stage, 29);
  EXPECT_TRUE(user.CanSkipToBossStage());
}

// --- costs and attack -----------------------------------------------------------------------

TEST_F(UserModelTest, LevelUpCostsGrowByFivePerCent) {
  struct Case {
    int level;
    double cost;
  };
  // The cost is 10 × 1.05^(level + 1), so level 0 gives 10.5 and level 1 gives 11.025. The
  // tolerance scales with the cost and stays equally strict at each size.
  for (const Case& c : {Case{0, 10.5}, Case{1, 11.025}, Case{9, 10 * std::pow(1.05, 10)}}) {
    user.SetLevel(c.level);
    EXPECT_NEAR(user.LevelUpCost().ToDouble(), c.cost, c.cost * 1e-12) << c.level;
  }
}

TEST_F(UserModelTest, FishingRodCostsArePowersOfFive) {
  struct Case {
    int rodLevel;
    double cost;
  };
  // The exponent is the rod level plus one: level 0 costs 5 and level 9 costs 5^10 = 9765625.
  for (const Case& c : {Case{0, 5}, Case{1, 25}, Case{9, 9765625}}) {
    user.SetFishingRodLevel(c.rodLevel);
    EXPECT_NEAR(user.FishingRodLevelUpCost().ToDouble(), c.cost, c.cost * 1e-12) << c.rodLevel;
  }
}

TEST_F(UserModelTest, FishingRodCostKeepsGrowingPastTheDoubleRange) {
  user.SetFishingRodLevel(500);  // 5^501 ≈ 1.53e350
  BigDouble cost = user.FishingRodLevelUpCost();
  // A double ends near 1.8e308, so exponent and mantissa are checked apart. 501 × log10(5) is
  // about 350.18; taking 350 off leaves 10^0.18, a mantissa of about 1.53.
  EXPECT_EQ(cost.Exponent(), 350);
  EXPECT_NEAR(cost.Mantissa(), std::pow(10.0, 501 * std::log10(5.0) - 350), 1e-9);
  user.SetFishingRodLevel(501);
  // Compared as BigDouble values, because a double can hold neither cost.
  EXPECT_GT(user.FishingRodLevelUpCost(), cost);
}

TEST_F(UserModelTest, AttackOfANewRecordAndOfLevels) {
  // Level 0 counts as 1 and rod level 0 multiplies by 1.5, so a new record starts at 1 × 1.5. The
  // rod factor is (rod level + 1) × 1.5, which makes 3 at rod level 1.
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), 1.5);
  user.SetLevel(9);
  user.SetFishingRodLevel(1);
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), 30.0);  // 10 × 3
  EXPECT_DOUBLE_EQ(UserModel::GetFishingRodAttackMultiplier(1).ToDouble(), 3.0);
}

// The reborn factor is computed in single precision: 7 × 0.01f + 1 is 1.0700000524520874,
// not 1.07, and the attack carries that float into the BigDouble.
TEST_F(UserModelTest, AttackFactorsAreSinglePrecision) {
  user.total_reborn_game_stage = 7;
  // A plain field write cannot refresh the attack as SetLevel does, so UpdateAttack has to run
  // before Attack is read.
  user.UpdateAttack();
  EXPECT_EQ(user.RebornAttackMultiplier(), 1.07f);
  // Equality is exact here, since the gap to the double-precision result is only about 8e-8 and a
  // loose tolerance would hide it.
  EXPECT_EQ(user.Attack().ToDouble(), 1.0700000524520874 * 1.5);
  EXPECT_NE(user.Attack().ToDouble(), 1.07 * 1.5);

  user.total_reborn_game_stage = 1;
  EXPECT_EQ(static_cast<double>(user.GetBaseAttack(0)), 1.0099999904632568);
  // The stored total of 1 plus 6 predicted game stages makes 7, so the prediction must equal the
  // factor that a total of 7 gave above.
  EXPECT_EQ(static_cast<double>(user.GetPredictedRebornBaseAttack(0, 6)), 1.0700000524520874);
}

TEST_F(UserModelTest, CollectionBonusMultipliesTheAttack) {
  user.AddFish(1, 2.0f, Rarity::Rare);  // +0.5
  user.AddFish(2, 2.0f, Rarity::Lengendary);  // +1.0
  // Bonuses are added first and then act as one factor: 0.5 + 1.0 = 1.5, and the attack becomes
  // 1.5 × (1 + 1.5) = 3.75. AddFish refreshes the attack, so no UpdateAttack is needed.
  EXPECT_FLOAT_EQ(user.FishCollectedAttackMultiplier(), 1.5f);
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), 1.5 * 2.5);
}

// --- reborn ---------------------------------------------------------------------------------

TEST_F(UserModelTest, RebornGameStageGrowsByTenPerCent) {
  // A record without a reborn gives 99; after one, the value is 1.1 times the last reborn stage,
  // rounded down.
  EXPECT_EQ(user.RebornGameStage(), 99);
  user.last_reborn_game_stage = 100;
  EXPECT_EQ(user.RebornGameStage(), 110);
  user.last_reborn_game_stage = 123;
  EXPECT_EQ(user.RebornGameStage(), 135);  // floor(135.3)
}

TEST_F(UserModelTest, RebornTradesTheRunForAPermanentBonus) {
  user.stage = 1234;
  user.unlocked_stage = 1235;
  user.gold = BigDouble(1e30);
  user.gem = BigDouble(77.0);
  user.SetLevel(50);
  user.SetFishingRodLevel(20);
  user.AddFollower(7);
  user.AddFish(3, 1.0f, Rarity::Common);
  user.AddReceipt({"LocalStore", "T1", "P"});
  PerkModel perk;
  perk.id = 4;
  perk.duration = 60;
  user.AddPerk(perk);
  user.SetWatchAdsForGemCount(3);
  // Read before the reborn, while the stage still stands at 1234: game stage 123 gives 123 × 0.01
  // + 1 = 2.23, the value RebornAttackMultiplier must return afterwards.
  EXPECT_EQ(user.GetPredictedRebornBaseAttack(0, user.GameStage()), 2.23f);

  user.Reborn();

  EXPECT_EQ(user.total_reborn_game_stage, 123);
  EXPECT_EQ(user.last_reborn_game_stage, 123);
  EXPECT_EQ(user.RebornAttackMultiplier(), 2.23f);
  EXPECT_EQ(user.RebornGameStage(), 135);
  EXPECT_TRUE(user.gold.Equals(BigDouble::Zero));
  EXPECT_EQ(user.Level(), 0);
  EXPECT_EQ(user.FishingRodLevel(), 0);
  EXPECT_EQ(user.stage, 0);
  EXPECT_EQ(user.unlocked_stage, 0);
  EXPECT_TRUE(user.UserFollowers().Empty());
  // Attack: B(2.23f) × 1.5 × B(1.1f), each factor a float.
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), static_cast<double>(2.23f) * 1.5 * static_cast<double>(1.1f));
  // What a reborn keeps.
  EXPECT_DOUBLE_EQ(user.gem.ToDouble(), 77.0);
  // The caught fish stays, which is why its 0.1 bonus still shows as the factor 1.1 in the attack
  // above.
  EXPECT_NE(user.GetFish(3), nullptr);
  EXPECT_NE(user.GetPerk(4), nullptr);
  EXPECT_EQ(user.ReceiptList().size(), 1u);
  EXPECT_EQ(user.WatchAdsForGemCount(), 3);
}

TEST_F(UserModelTest, SecondRebornAddsToTheTotal) {
  user.stage = 1005;
  user.Reborn();
  // The first reborn put the stage back to 0, so it is set again. Game stages 100 and 110 add up
  // to 210, but the next reborn stage, 121, grows from the last one alone.
  user.stage = 1109;
  user.Reborn();
  EXPECT_EQ(user.total_reborn_game_stage, 210);
  EXPECT_EQ(user.last_reborn_game_stage, 110);
  EXPECT_EQ(user.RebornGameStage(), 121);
}

// --- numbers a damaged or edited record may hold ------------------------------------------

constexpr int32_t INT_TOP = std::numeric_limits<int32_t>::max();
constexpr int32_t INT_BOTTOM = std::numeric_limits<int32_t>::min();

// The reader takes any 32-bit value; every rule that uses one stays defined (the sanitizer
// build stops at an overflow) and holds at the end of the range instead of wrapping round.
TEST_F(UserModelTest, LevelsAtTheEndsOfTheRangeGiveAFiniteAttack) {
  UserModel top = UserModel::FromJsonText(R"({"level":2147483647,"fishing_rod_level":2147483647})");
  const double levels = 2147483648.0;  // level + 1 in single precision
  // 2147483647 + 1 is 2^31, which a float holds exactly, so the comparison can be exact too.
  EXPECT_EQ(static_cast<double>(top.GetBaseAttack(top.Level())), levels);
  EXPECT_DOUBLE_EQ(UserModel::GetFishingRodAttackMultiplier(top.FishingRodLevel()).ToDouble(), levels * 1.5);
  EXPECT_DOUBLE_EQ(top.Attack().ToDouble(), levels * levels * 1.5);
  EXPECT_GT(top.LevelUpCost(), BigDouble(1e300));
  // Both costs use the same exponent, and powers of 5 outgrow powers of 1.05, so this order must
  // survive even at the top level.
  EXPECT_GT(top.FishingRodLevelUpCost(), top.LevelUpCost());

  UserModel bottom = UserModel::FromJsonText(R"({"level":-2147483648,"fishing_rod_level":-2147483648})");
  EXPECT_EQ(static_cast<double>(bottom.GetBaseAttack(bottom.Level())), -2147483648.0);  // -2147483647 as a float
  // Two negative factors near -2^31 multiply to about 6.9e18. The level cost raises 1.05 to a huge
  // negative power and shrinks towards 0.
  EXPECT_TRUE(std::isfinite(bottom.Attack().ToDouble()));
  EXPECT_TRUE(std::isfinite(bottom.LevelUpCost().ToDouble()));
}

TEST_F(UserModelTest, RebornNumbersAtTheEndsOfTheRangeHoldThere) {
  // This local record hides the fixture's user for the whole test.
  UserModel user = UserModel::FromJsonText(
      R"({"total_reborn_game_stage":2147483647,"last_reborn_game_stage":2147483647,"stage":2147483647,"level":5})");
  EXPECT_EQ(user.RebornGameStage(), INT_TOP);
  EXPECT_TRUE(std::isfinite(user.GetPredictedRebornBaseAttack(user.Level(), user.GameStage())));
  // Total and game stage are added without a 32-bit limit before the 0.01 factor applies, so the
  // result follows their full sum of about 4.29e9.
  EXPECT_FLOAT_EQ(user.GetPredictedRebornBaseAttack(INT_TOP, INT_TOP), (2147483647.0f * 2 * 0.01f + 1) * 2147483648.0f);
  user.Reborn();
  EXPECT_EQ(user.total_reborn_game_stage, INT_TOP);
  // The total is held at the limit, while the last reborn stage is just the stage divided by ten,
  // 214748364.
  EXPECT_EQ(user.last_reborn_game_stage, INT_TOP / 10);

  user.last_reborn_game_stage = INT_BOTTOM;
  EXPECT_EQ(user.RebornGameStage(), INT_BOTTOM);
  user.total_reborn_game_stage = INT_BOTTOM;
  // Stage -20 is game stage -2, which would push the total below the lowest value.
  user.stage = -20;
  user.Reborn();
  EXPECT_EQ(user.total_reborn_game_stage, INT_BOTTOM);
}

// Where 32-bit sums used to wrap: 1.1 times a last reborn stage of 1,952,257,728 passes the
// limit; a reborn at stage 99 on a total of 2,147,483,597 passes it (the attack turned about
// -3.22e7); and the confirmation's predicted base attack read -21,474,836 past it.
TEST_F(UserModelTest, RebornNumbersPastThe32BitLimitDoNotWrap) {
  user.last_reborn_game_stage = 1952257728;
  EXPECT_EQ(user.RebornGameStage(), INT_TOP);

  struct Case {
    int32_t total;
    int32_t stage;
  };
  // Stages 990 and 999 are both game stage 99. In the first case 2147483597 + 99 lies 49 past the
  // limit; the last case starts on the limit.
  for (const Case& c : {Case{2147483597, 990}, Case{2147483597, 999}, Case{INT_TOP - 50, 1000}, Case{INT_TOP, 990}}) {
    SCOPED_TRACE(std::to_string(c.total) + " + stage " + std::to_string(c.stage));
    UserModel player;
    player.total_reborn_game_stage = c.total;
    player.stage = c.stage;
    const float predicted = player.GetPredictedRebornBaseAttack(0, player.GameStage());
    // A wrapped sum would show up as a prediction below the present base attack.
    EXPECT_GE(predicted, player.GetBaseAttack(0));
    // 2147483647 × 0.01 + 1 is about 2.147484e7, where neighbouring floats lie 2 apart; the margin
    // of 100 leaves room for that rounding.
    EXPECT_NEAR(predicted, 2.147484e7f, 1e2f);
    player.Reborn();
    EXPECT_EQ(player.total_reborn_game_stage, INT_TOP);
    EXPECT_EQ(player.last_reborn_game_stage, c.stage / 10);
    EXPECT_NEAR(player.Attack().ToDouble(), 2.147484e7 * 1.5, 1e3);
  }
}

TEST_F(UserModelTest, StagesAtTheEndsOfTheRangeHoldThere) {
  user.stage = INT_TOP;
  user.unlocked_stage = INT_TOP;
  // 2147483647 ends in 7, so the boss rule plays no part and the range alone stops the step.
  user.NextStage(true);
  EXPECT_EQ(user.stage, INT_TOP);
  EXPECT_EQ(user.unlocked_stage, INT_TOP);
  user.stage = INT_BOTTOM;
  user.PreviousStage();
  EXPECT_EQ(user.stage, INT_BOTTOM);
}

TEST_F(UserModelTest, CatchCountAtTheEndOfTheRangeHoldsThere) {
  UserModel user = UserModel::FromJsonText(
      R"({"user_fishes":[{"fish_id":4,"number_collected":9223372036854775807,"rarity_star":1}]})");
  // The stored count is already the 64-bit maximum, so one more catch has to leave it as it is.
  user.AddFish(4, 1.0f, Rarity::Uncommon);
  EXPECT_EQ(user.GetFish(4)->number_collected, std::numeric_limits<int64_t>::max());
}

// --- collections ----------------------------------------------------------------------------

TEST_F(UserModelTest, CatchingAKnownSpeciesUpdatesOnlyLengthsAndCount) {
  user.AddFish(10, 3.5f, Rarity::Uncommon);
  const UserFishModel* fish = user.GetFish(10);
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->number_collected, 1);
  EXPECT_EQ(fish->smallest_fish_collected, 3.5f);
  EXPECT_EQ(fish->largest_fish_collected, 3.5f);
  EXPECT_EQ(fish->rarity_star, 1);

  // This catch has another rarity, yet rarity_star and the 0.25 bonus stay those of the first,
  // Uncommon catch. The pointer taken above shows the new lengths, so the entry is changed in
  // place.
  user.AddFish(10, 5.25f, Rarity::Lengendary);
  user.AddFish(10, 1.125f, Rarity::Common);
  EXPECT_EQ(fish->number_collected, 3);
  EXPECT_EQ(fish->smallest_fish_collected, 1.125f);
  EXPECT_EQ(fish->largest_fish_collected, 5.25f);
  EXPECT_EQ(fish->rarity_star, 1);
  EXPECT_FLOAT_EQ(user.FishCollectedAttackMultiplier(), 0.25f);
  EXPECT_EQ(user.GetFish(11), nullptr);
}

TEST_F(UserModelTest, RarityOutsideTheTableIsRefusedWithAnError) {
  auto sink = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedSink(sink);
  // The cast makes a rarity outside the bonus table. The refusal must leave no entry and no bonus,
  // just the logged error.
  user.AddFish(10, 1.0f, static_cast<Rarity>(5));
  EXPECT_EQ(user.GetFish(10), nullptr);
  EXPECT_EQ(user.FishCollectedAttackMultiplier(), 0.0f);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "rarity 5"));
}

TEST_F(UserModelTest, FollowersAreAddedOnceAndResetTogether) {
  user.AddFollower(5);
  user.GetFollower(5)->SetLevel(12);
  // Adding 5 again must not replace its entry, or the level 12 set above would fall back to 0.
  user.AddFollower(5);
  user.AddFollower(6);
  EXPECT_EQ(user.GetFollower(5)->Level(), 12);
  EXPECT_EQ(user.GetFollower(6)->Level(), 0);
  EXPECT_EQ(user.GetFollower(7), nullptr);
  user.ResetFollowers();
  EXPECT_EQ(user.GetFollower(5), nullptr);
}

// --- perks ----------------------------------------------------------------------------------

TEST_F(UserModelTest, TimedPerkStartsAndRestartsTheFullDuration) {
  PerkModel perk;
  perk.id = 3;
  perk.duration = 600;
  user.AddPerk(perk);
  ASSERT_NE(user.GetPerk(3), nullptr);
  EXPECT_EQ(user.GetPerk(3)->endTime, clock.Now().AddSeconds(600));

  clock.AdvanceSeconds(100);
  user.AddPerk(perk);  // the 500 s left are lost
  // The end is now 700 s after the first grant, not 1100 s, and the list still holds one entry for
  // the perk.
  EXPECT_EQ(user.GetPerk(3)->endTime, clock.Now().AddSeconds(600));
  EXPECT_EQ(user.UserPerks().Size(), 1u);
  EXPECT_TRUE(user.gold.Equals(BigDouble::Zero));
}

TEST_F(UserModelTest, InstantPerkPaysAtOnceAndKeepsNoEntry) {
  user.SetLevel(1);  // level-up cost 11.025
  user.gold = BigDouble(100.0);
  PerkModel perk;
  perk.id = 8;
  // Duration 0 makes the perk an instant one: gold grows by 2 × 11.025 to 122.05, gems by 50, and
  // nothing is left to expire. The level is set first because the payout depends on the current
  // level-up cost.
  perk.duration = 0;
  perk.instantGem = 50;
  perk.instantLevelUpCostTimesGold = 2;
  user.AddPerk(perk);
  EXPECT_NEAR(user.gold.ToDouble(), 100 + 2 * 11.025, 1e-9);
  EXPECT_DOUBLE_EQ(user.gem.ToDouble(), 50.0);
  EXPECT_EQ(user.GetPerk(8), nullptr);
}

// --- gem videos -----------------------------------------------------------------------------

// At UTC+8, 15:30 UTC is 23:30 local: an hour later it is a new local day, although the UTC
// day is still the same.
TEST_F(UserModelTest, GemVideoCounterStartsAgainAtLocalMidnight) {
  clock.SetUtcNow(DateTime::FromParts(2021, 3, 4, 15, 30, 0, DateTimeKind::Utc));
  clock.SetUtcOffsetMinutes(8 * 60);
  // Setting the count also ties it to the current day, which later reads compare with the clock's
  // local day.
  user.SetWatchAdsForGemCount(9);
  EXPECT_TRUE(user.CanWatchAdsForGem());
  user.SetWatchAdsForGemCount(10);
  EXPECT_EQ(user.WatchAdsForGemCount(), 10);
  EXPECT_FALSE(user.CanWatchAdsForGem());

  clock.AdvanceSeconds(29 * 60);  // 23:59 local
  EXPECT_FALSE(user.CanWatchAdsForGem());

  clock.AdvanceSeconds(2 * 60);  // 00:01 local, next day
  EXPECT_EQ(user.WatchAdsForGemCount(), 0);
  EXPECT_TRUE(user.CanWatchAdsForGem());
  EXPECT_EQ(user.watch_ads_for_gem_count, 10);  // stored count untouched until the next video
}

TEST_F(UserModelTest, GemVideoDayOfAStoredRecordIsTheLocalDay) {
  clock.SetUtcOffsetMinutes(8 * 60);
  clock.SetUtcNow(DateTime::FromParts(2021, 3, 4, 17, 0, 0, DateTimeKind::Utc));  // 01:00 on 5th
  // Stored at 23:30 on the 4th local time, written by a device at UTC+8.
  UserModel read = UserModel::FromJsonText(
      R"({"last_watch_ads_for_gem_time":"2021-03-04T23:30:00.0000000+08:00","watch_ads_for_gem_count":10})");
  // In UTC both times fall on 4 March, 15:30 and 17:00, so only the local day can tell them apart.
  EXPECT_EQ(read.WatchAdsForGemCount(), 0);
  EXPECT_TRUE(read.CanWatchAdsForGem());

  clock.SetUtcNow(DateTime::FromParts(2021, 3, 4, 15, 45, 0, DateTimeKind::Utc));  // 23:45 on 4th
  // The clock is back on the stored day and all 10 count again, so the earlier reading of 0
  // changed nothing in the record.
  EXPECT_EQ(read.WatchAdsForGemCount(), 10);
  EXPECT_FALSE(read.CanWatchAdsForGem());
}

TEST_F(UserModelTest, TheGemVideoCountStartsAgainOnlyOnALaterCalendarDay) {
  for (int i = 1; i <= UserModel::WATCH_ADS_FOR_GEM_DAILY_LIMIT; ++i) user.SetWatchAdsForGemCount(i);
  EXPECT_FALSE(user.CanWatchAdsForGem());

  clock.AdvanceSeconds(-86400);  // the clock set back a day
  // The counted day now lies ahead of the clock. A rule that cleared the count on any different
  // day would hand out ten more videos here.
  EXPECT_EQ(user.WatchAdsForGemCount(), 10);
  EXPECT_FALSE(user.CanWatchAdsForGem());
  clock.AdvanceSeconds(86400);  // and forward again
  EXPECT_EQ(user.WatchAdsForGemCount(), 10);
  EXPECT_FALSE(user.CanWatchAdsForGem());

  // In UTC, 14 h after 10:00 is 00:00 on the 5th, so midnight itself already belongs to the new
  // day.
  clock.AdvanceSeconds(14 * 3600);  // past midnight
  EXPECT_EQ(user.WatchAdsForGemCount(), 0);
  EXPECT_TRUE(user.CanWatchAdsForGem());
}

// A video counted while the clock stood on an earlier day still counts for the later one.
TEST_F(UserModelTest, AVideoWatchedOnAClockSetBackDoesNotMoveTheCountedDayBack) {
  user.SetWatchAdsForGemCount(9);
  clock.AdvanceSeconds(-3 * 86400);
  // On 1 March the getter still returns 9, because the counted day, the 4th, is later. This write
  // makes it 10 but must keep the 4th; tied to the 1st, the count would read 0 once the clock is
  // forward again.
  user.SetWatchAdsForGemCount(user.WatchAdsForGemCount() + 1);
  clock.AdvanceSeconds(3 * 86400);
  EXPECT_EQ(user.WatchAdsForGemCount(), 10);
  EXPECT_FALSE(user.CanWatchAdsForGem());
}

}  // namespace
}  // namespace driftline
