// The follower economy against values worked out by hand from its formulas.
#include "companions/FollowerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

FollowerModel Kind(int32_t unlockOrder) {
  FollowerModel model;
  model.id = unlockOrder;
  model.unlock_order = unlockOrder;
  return model;
}

// Amounts compared to 12 significant digits (they are worked with a pocket calculator).
void ExpectAmount(const BigDouble& actual, double expected) {
  ASSERT_TRUE(std::isfinite(actual.ToDouble())) << actual.ToDouble();
  EXPECT_NEAR(actual.ToDouble() / expected, 1.0, 1e-12) << "got " << actual.ToDouble() << ", want " << expected;
}

struct LevelZero {
  int32_t u;
  double buyCost;
  double levelUpCost0;
  double attack0;
  float attackSpeed;  // single precision, as the game has it
  double dps0;
};

// u^10 × 100; × 1.1f; × 1 ÷ (5000 div u); 2.5 − 1.8f ÷ u in floats; attack ÷ speed.
TEST(FollowerModelTest, LevelZeroAmountsOfFirstAndHighOrders) {
  const LevelZero cases[] = {
      {1, 100, 110.00000238418579, 0.02, 0.70000005f, 0.02 / 0.7000000476837158},
      {2, 102400, 112640.00244140625, 40.96, 1.6f, 40.96 / 1.600000023841858},
      {3, 5904900, 5904900 * 1.100000023841858, 5904900.0 / 1666, 1.9000001f, 5904900.0 / 1666 / 1.9000000953674316},
      {7, 28247524900, 28247524900 * 1.100000023841858, 28247524900.0 / 714, 2.2428572f,
       28247524900.0 / 714 / 2.2428572177886963},
      {10, 1e12, 1.100000023841858e12, 2e9, 2.32f, 2e9 / 2.320000171661377},
      // The last order: the divisor is down to 1 and the interval almost 2.5.
      {5000, 9.765625e38, 9.765625e38 * 1.100000023841858, 9.765625e38, 2.49964f, 9.765625e38 / 2.4996399879455566},
  };
  for (const LevelZero& c : cases) {
    SCOPED_TRACE(c.u);
    FollowerModel kind = Kind(c.u);
    ExpectAmount(kind.BuyCost(), c.buyCost);
    ExpectAmount(kind.LevelUpCost(0), c.levelUpCost0);
    ExpectAmount(kind.Attack(0), c.attack0);
    EXPECT_FLOAT_EQ(kind.AttackSpeed(), c.attackSpeed);
    ExpectAmount(kind.Dps(0), c.dps0);
  }
}

TEST(FollowerModelTest, AttackGrowsWithTheLevelAndTheLevelPriceByATenth) {
  FollowerModel first = Kind(1);
  ExpectAmount(first.LevelUpCost(9), 259.3743022278593);  // 100 × 1.1f^10
  FollowerModel second = Kind(2);
  ExpectAmount(second.Attack(4), 204.8);  // 102 400 × 5 ÷ 2500
  ExpectAmount(second.Dps(4), 204.8 / 1.600000023841858);
  ExpectAmount(second.NextLevelDps(4), 40.96 / 1.600000023841858);
  // The top level: 100 × 1.1f^4000, about 10^167.57.
  EXPECT_NEAR(BigDouble::Log10(first.LevelUpCost(3999)), 167.5707782852173, 1e-9);
  ExpectAmount(first.Attack(3999), 0.02 * 4000);
}

// Levels the record may hold beyond the normal range: a damaged entry below 0 and the top
// of a 32-bit int, where level + 1 no longer fits.
TEST(FollowerModelTest, LevelsOutsideTheRangeGiveNoNegativeOrBrokenAmounts) {
  FollowerModel kind = Kind(2);
  for (int level : {-1, -5, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(kind.Attack(level), kind.Attack(0));
    EXPECT_EQ(kind.LevelUpCost(level), kind.LevelUpCost(0));
    EXPECT_GT(kind.Dps(level), BigDouble::Zero);
  }
  const int top = std::numeric_limits<int>::max();
  ExpectAmount(kind.Attack(top), 40.96 * 2147483648.0);
  EXPECT_NEAR(BigDouble::Log10(kind.LevelUpCost(top)), 5.0103 + 2147483648.0 * std::log10(1.100000023841858), 1e-2);
  ExpectAmount(kind.NextLevelDps(top), 40.96 / 1.600000023841858);
}

// An order outside 1…5000 (authoring that slipped through) counts as its nearest end: before,
// 5000 div u was 0 (an infinite attack) or a division by zero, and the interval went negative.
TEST(FollowerModelTest, AnOrderOutsideItsRangeCountsAsTheNearestEnd) {
  struct Case {
    int32_t u;
    int32_t counted;
  } cases[] = {{0, 1},
               {-3, 1},
               {std::numeric_limits<int32_t>::min(), 1},
               {5001, 5000},
               {std::numeric_limits<int32_t>::max(), 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    FollowerModel stray = Kind(c.u);
    FollowerModel end = Kind(c.counted);
    EXPECT_EQ(stray.BuyCost(), end.BuyCost());
    EXPECT_EQ(stray.Attack(3), end.Attack(3));
    EXPECT_FLOAT_EQ(stray.AttackSpeed(), end.AttackSpeed());
    EXPECT_GT(stray.AttackSpeed(), 0.0f);
  }
}

class FollowerModelRecordTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
};

TEST_F(FollowerModelRecordTest, RebornDoublesTheAttackAndTheFishBonusAddsButCostsStay) {
  FollowerModel kind = Kind(2);
  kind.playerPrefSO = &profile;
  const BigDouble cost = kind.LevelUpCost(3);
  ExpectAmount(kind.Attack(0), 40.96);

  profile.userModel.total_reborn_game_stage = 100;  // r = 100 × 0.01 + 1 = 2
  ExpectAmount(kind.Attack(0), 81.92);
  ExpectAmount(kind.Dps(4), 2 * 204.8 / 1.600000023841858);

  profile.userModel.AddFish(1, 1.0f, Rarity::Rare);  // c = 0.5: c + 1 = 1.5
  ExpectAmount(kind.Attack(0), 40.96 * 2 * 1.5);
  EXPECT_EQ(kind.LevelUpCost(3), cost);
  EXPECT_EQ(kind.BuyCost(), BigDouble(102400.0));
}

// Every amount of the kind at a few levels, asked in an order that goes back and forth
// between a level and the next, equals a kind that has kept nothing yet, to the bit.
void ExpectSameAsFresh(const FollowerModel& kind) {
  FollowerModel fresh = Kind(kind.unlock_order);
  fresh.playerPrefSO = kind.playerPrefSO;
  for (int level : {3, 4, 3, 5, 0, 4}) {
    SCOPED_TRACE(level);
    FollowerModel once = Kind(kind.unlock_order);  // a single question each
    once.playerPrefSO = kind.playerPrefSO;
    EXPECT_EQ(kind.Attack(level), once.Attack(level));
    EXPECT_EQ(kind.Attack(level), fresh.Attack(level));
    EXPECT_EQ(kind.Dps(level), fresh.Dps(level));
    EXPECT_EQ(kind.NextLevelDps(level), fresh.NextLevelDps(level));
    EXPECT_EQ(kind.LevelUpCost(level), fresh.LevelUpCost(level));
    EXPECT_EQ(kind.BuyCost(), fresh.BuyCost());
  }
}

// A kind keeps its last amounts: each change that can move them must make them new.
TEST_F(FollowerModelRecordTest, KeptAmountsFollowEveryChangeTheyDependOn) {
  testsupport::TempDir otherDir;
  device::PreferenceStore otherPreferences{otherDir.Path() / "preferences.db"};
  device::CredentialStore otherCredentials{otherDir.Path() / "credentials"};
  PlayerPrefSO other{otherPreferences, otherCredentials};
  other.userModel.total_reborn_game_stage = 7;

  FollowerModel kind = Kind(2);
  kind.playerPrefSO = &profile;
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"a reborn", [&] { profile.userModel.total_reborn_game_stage += 50; }},
      {"a new species", [&] { profile.userModel.AddFish(3, 1.0f, Rarity::Lengendary); }},
      {"a known species again", [&] { profile.userModel.AddFish(3, 2.0f, Rarity::Lengendary); }},
      {"a reborn of one stage", [&] { profile.userModel.total_reborn_game_stage += 1; }},
      {"another order", [&] { kind.unlock_order = 3; }},
      {"an order out of range", [&] { kind.unlock_order = 9000; }},
      {"another record", [&] { kind.playerPrefSO = &other; }},
      {"no record", [&] { kind.playerPrefSO = nullptr; }},
      {"the record again", [&] { kind.playerPrefSO = &profile; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ExpectSameAsFresh(kind);  // keeps what it worked out before the change
    change.apply();
    ExpectSameAsFresh(kind);
  }
}

}  // namespace
}  // namespace driftline
