/*
 * Checks the fish catalogue and the random catch drawn from it. A catch weighs the rarities by
 * game stage and perk, rolls one, picks a species of that rarity for the area and time, and gives
 * it a rounded length. The fixture supplies a profile on scratch stores, a captured log and a
 * fixed random seed. The `Catalogue` helper sets the profile and the species and then calls Init,
 * which has to come before any lookup.
 */
#include "core/FishCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using engine::LogLevel;

// One species for every area × time of day × rarity; the id spells the combination
// (location, time, rarity as digits), lengths 1..2 m.
std::vector<FishModel> EveryCombination() {
  std::vector<FishModel> fishes;
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        FishModel fish;
        // Location 1, time 1 and rarity 2 give 100 × 2 + 10 + 2 = 212. Adding one to the location
        // keeps ids away from 0, which a catch uses for no species.
        fish.id = 100 * (location + 1) + 10 * time + rarity;
        fish.fishLocation = static_cast<FishLocation>(location);
        fish.timeOfDay = static_cast<TimeOfDay>(time);
        fish.rarity = static_cast<Rarity>(rarity);
        fish.fishName = "fish_" + std::to_string(fish.id);
        fish.smallestLength = 1;
        fish.biggestLength = 2;
        fishes.push_back(fish);
      }
    }
  }
  return fishes;
}

FishModel Species(int64_t id, FishLocation location, TimeOfDay time, Rarity rarity) {
  FishModel fish;
  fish.id = id;
  fish.fishLocation = location;
  fish.timeOfDay = time;
  fish.rarity = rarity;
  fish.smallestLength = 0.5f;
  fish.biggestLength = 0.75f;
  return fish;
}

class FishCollectionTest : public ::testing::Test {
 protected:
  // A fixed seed repeats the same draws on each run, so the tests on odds do not fail now and then
  // by chance.
  void SetUp() override { engine::Random::InitState(20240611); }

  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  // The sink is declared before the scope that installs it, and the scope is destroyed first.
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};

  FishCollection Catalogue(std::vector<FishModel> fishes) {
    FishCollection collection;
    collection.playerPrefSO = &profile;
    collection.SetArray(std::move(fishes));
    collection.Init();
    return collection;
  }

  // Rarity counts of many catches at one place.
  std::array<int, RARITY_COUNT> Draw(const FishCollection& collection, int count) {
    std::array<int, RARITY_COUNT> counts{};
    for (int i = 0; i < count; ++i) {
      counts[static_cast<size_t>(collection.RandomFish(FishLocation::Swamp, TimeOfDay::Night).fishRarity)]++;
    }
    return counts;
  }

  // Each count lies within six standard deviations of its binomial expectation.
  static void ExpectOdds(const std::array<int, RARITY_COUNT>& counts, const std::array<double, RARITY_COUNT>& weights,
                         int draws) {
    // The weights need not add up to 1, as they are divided by their sum here. With weights 7000,
    // 3000, 100, 10 and 1 the rarest has p = 1 ÷ 10111; in 400000 draws that is about 39.6
    // expected, with a deviation of about 6.3.
    double sum = 0;
    for (double w : weights) sum += w;
    for (size_t i = 0; i < counts.size(); ++i) {
      const double p = weights[i] / sum;
      const double expected = draws * p;
      const double sigma = std::sqrt(draws * p * (1 - p));
      // The extra 1 leaves some room where the deviation is close to zero.
      EXPECT_NEAR(counts[i], expected, 6 * sigma + 1) << "rarity " << i;
    }
  }
};

TEST_F(FishCollectionTest, InitIndexesByIdAndMapsInCatalogueOrder) {
  std::vector<FishModel> fishes = {Species(7, FishLocation::Arctic, TimeOfDay::Night, Rarity::Rare),
                                   Species(3, FishLocation::Arctic, TimeOfDay::Night, Rarity::Rare),
                                   Species(5, FishLocation::Arctic, TimeOfDay::Day, Rarity::Rare),
                                   Species(9, FishLocation::Swamp, TimeOfDay::Night, Rarity::Common)};
  FishCollection collection;
  collection.SetArray(fishes);
  // SetArray only stores the species; the lookup by id is built by Init.
  EXPECT_EQ(collection.Get(7), nullptr) << "no index before Init";

  collection.Init();
  ASSERT_NE(collection.Get(3), nullptr);
  EXPECT_EQ(collection.Get(3)->fishLocation, FishLocation::Arctic);
  EXPECT_EQ(collection.Get(4), nullptr);
  EXPECT_EQ(collection.rarityWeights, FishCollection::BASE_RARITY_WEIGHTS);

  // The lists keep the catalogue's order and are not sorted by id: 7 comes before 3 here, and the
  // list by rarity runs 7, 3, 5 across both times of day.
  const auto* arcticNightRare = collection.Species(FishLocation::Arctic, TimeOfDay::Night, Rarity::Rare);
  ASSERT_NE(arcticNightRare, nullptr);
  ASSERT_EQ(arcticNightRare->size(), 2u);
  EXPECT_EQ((*arcticNightRare)[0]->id, 7);
  EXPECT_EQ((*arcticNightRare)[1]->id, 3);
  ASSERT_EQ(collection.fishRarityMap[Rarity::Rare].size(), 3u);
  EXPECT_EQ(collection.fishRarityMap[Rarity::Rare][2]->id, 5);
  // A combination without species has no list at all, so callers get null and not an empty list.
  EXPECT_EQ(collection.Species(FishLocation::Arctic, TimeOfDay::Day, Rarity::Common), nullptr);

  // Resetting drops the index again, as before Init.
  collection.ResetState();
  EXPECT_EQ(collection.Get(3), nullptr);
}

TEST_F(FishCollectionTest, ADuplicateIdIsLoggedAndTheFirstEntryWins) {
  FishModel first = Species(4, FishLocation::Swamp, TimeOfDay::Day, Rarity::Common);
  FishModel second = Species(4, FishLocation::Arctic, TimeOfDay::Day, Rarity::Epic);
  FishCollection collection = Catalogue({first, second});
  ASSERT_NE(collection.Get(4), nullptr);
  EXPECT_EQ(collection.Get(4)->fishLocation, FishLocation::Swamp);
  // The second entry is dropped but not silently: the log names the id that was used twice.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Duplicate id 4"));
}

TEST_F(FishCollectionTest, CatchWeightsGrowEveryHundredGameStagesAndWithThePerk) {
  struct Case {
    int gameStage;
    float perk;
    float rareFactor;
  };
  const FishCollection collection = Catalogue(EveryCombination());
  // The three rarest weights are multiplied by (1 + game stage div 100) × perk, while common and
  // uncommon stay fixed. Stage 99 still gives 1, stage 250 gives 3, and stage 100 with perk 3
  // gives 2 × 3 = 6.
  for (const Case& c :
       {Case{0, 1, 1}, Case{99, 1, 1}, Case{100, 1, 2}, Case{250, 1, 3}, Case{0, 2.5f, 2.5f}, Case{100, 3, 6}}) {
    SCOPED_TRACE(testing::Message() << "game stage " << c.gameStage << ", perk " << c.perk);
    const auto w = collection.CatchWeights(c.gameStage, c.perk);
    EXPECT_EQ(w[0], 7000);
    EXPECT_EQ(w[1], 3000);
    EXPECT_FLOAT_EQ(w[2], 100 * c.rareFactor);
    EXPECT_FLOAT_EQ(w[3], 10 * c.rareFactor);
    EXPECT_FLOAT_EQ(w[4], 1 * c.rareFactor);
  }
}

TEST_F(FishCollectionTest, TheRollWalksFromTheRarestDown) {
  struct Case {
    float r;
    Rarity expected;
  };
  // Added up from the rarest, the weights give the limits 1, 11, 111, 3111 and 10111. A roll equal
  // to a limit still belongs to the rarer side, so 111 is rare and 112 uncommon; a roll beyond the
  // total ends at common.
  const auto& w = FishCollection::BASE_RARITY_WEIGHTS;
  for (const Case& c :
       {Case{0, Rarity::Lengendary}, Case{1, Rarity::Lengendary}, Case{1.5f, Rarity::Epic}, Case{11, Rarity::Epic},
        Case{11.5f, Rarity::Rare}, Case{111, Rarity::Rare}, Case{112, Rarity::Uncommon}, Case{3111, Rarity::Uncommon},
        Case{3112, Rarity::Common}, Case{10111, Rarity::Common}, Case{20000, Rarity::Common}}) {
    EXPECT_EQ(FishCollection::RollRarity(w, c.r), c.expected) << "r = " << c.r;
  }
}

TEST_F(FishCollectionTest, ManyCatchesFollowTheOddsAtStageZero) {
  const FishCollection collection = Catalogue(EveryCombination());
  constexpr int DRAWS = 400000;
  ExpectOdds(Draw(collection, DRAWS), {7000, 3000, 100, 10, 1}, DRAWS);
}

TEST_F(FishCollectionTest, ManyCatchesFollowTheOddsWithStageAndPerk) {
  const FishCollection collection = Catalogue(EveryCombination());
  // The catalogue already exists at this point: a catch reads the stage and the perk from the
  // profile when it is drawn. The factor 3 × 10 = 30 turns 100, 10 and 1 into 3000, 300 and 30.
  profile.userModel.stage = 2000;  // game stage 200: rare weights × 3
  profile.combinedRareCatchChanceMultiplier = 10;
  constexpr int DRAWS = 200000;
  ExpectOdds(Draw(collection, DRAWS), {7000, 3000, 3000, 300, 30}, DRAWS);
}

TEST_F(FishCollectionTest, TheSpeciesComesFromTheAreaAndTimeWithItsLengthInRange) {
  std::vector<FishModel> fishes = EveryCombination();
  // A second common species at the Nile by night, to see both drawn.
  FishModel extra = Species(9999, FishLocation::NileRiver, TimeOfDay::Night, Rarity::Common);
  // The two ends round to different lengths, 0.123 and 0.124, so the rounding decides what this
  // species can give.
  extra.smallestLength = 0.1234f;
  extra.biggestLength = 0.1236f;
  fishes.push_back(extra);
  const FishCollection collection = Catalogue(fishes);
  profile.combinedRareCatchChanceMultiplier = 0;  // commons and uncommons only

  int extraCount = 0;
  for (int i = 0; i < 2000; ++i) {
    const FishData data = collection.RandomFish(FishLocation::NileRiver, TimeOfDay::Night);
    const FishModel* fish = collection.Get(data.fishID);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->fishLocation, FishLocation::NileRiver);
    EXPECT_EQ(fish->timeOfDay, TimeOfDay::Night);
    EXPECT_EQ(data.fishRarity, fish->rarity);
    // The limits are rounded too, because a drawn 0.1234 becomes 0.123, which lies below the
    // unrounded minimum.
    EXPECT_GE(data.fishSize, FishCollection::RoundLength(fish->smallestLength));
    EXPECT_LE(data.fishSize, FishCollection::RoundLength(fish->biggestLength));
    // Rounding once more must change nothing, which shows that the length was already rounded.
    EXPECT_FLOAT_EQ(data.fishSize, FishCollection::RoundLength(data.fishSize));
    if (data.fishID == 9999) ++extraCount;
  }
  // Commons are 70 % of 2000 catches, half of them the extra species.
  EXPECT_GT(extraCount, 550);
  // About 700 are expected with a deviation near 21, so the limits lie some seven deviations away
  // on either side.
  EXPECT_LT(extraCount, 850);
}

// A tie goes to the even neighbour: 62.5 thousandths become 62, where rounding half up would give
// 63, while 187.5 become 188.
TEST_F(FishCollectionTest, LengthsRoundToThreeDecimalsWithTiesToEven) {
  struct Case {
    float length;
    float expected;
  };
  // Halves that floats hold exactly: 62.5, 187.5 and 1062.5 thousandths.
  for (const Case& c : {Case{0.0625f, 0.062f}, Case{0.1875f, 0.188f}, Case{1.0625f, 1.062f}, Case{2.5f, 2.5f},
                        Case{0.12345f, 0.123f}, Case{0.9996f, 1.0f}}) {
    EXPECT_FLOAT_EQ(FishCollection::RoundLength(c.length), c.expected) << c.length;
  }
}

TEST_F(FishCollectionTest, AMissingCombinationDrawsTheRarityElsewhereAndSaysSo) {
  // Only commons exist, and only in the Pacific by day.
  const FishCollection collection = Catalogue({Species(1, FishLocation::PacificOcean, TimeOfDay::Day, Rarity::Common)});
  // The fallback drops both area and time: asked for the Arctic by night, it gives the Pacific day
  // species and logs an error, so a gap in the catalogue does not stop a catch.
  const FishData data = collection.RandomFish(FishLocation::Arctic, TimeOfDay::Night);
  EXPECT_EQ(data.fishID, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "No fish of rarity"));
}

TEST_F(FishCollectionTest, AnEmptyCatalogueGivesNoSpecies) {
  const FishCollection collection = Catalogue({});
  // Id 0 stands for no catch, so a caller has to check for it before looking the species up.
  EXPECT_EQ(collection.RandomFish(FishLocation::PacificOcean, TimeOfDay::Day).fishID, 0);
}

// The amount is 10 × 1.25^stage, times 3 for a boss: stage 2 gives 10 × 1.5625 = 15.625. At stage
// 5000 it is about 10^485, past the largest double of about 10^308, so that check reads the
// exponent and does not convert.
TEST_F(FishCollectionTest, FullHitPointsGrowByAQuarterPerGameStage) {
  struct Case {
    int gameStage;
    bool boss;
    double expected;
  };
  for (const Case& c : {Case{0, false, 10}, Case{0, true, 30}, Case{1, false, 12.5}, Case{2, false, 15.625},
                        Case{10, false, 93.1322574615}, Case{10, true, 279.3967723846}}) {
    EXPECT_NEAR(FishCollection::GetFishFullHp(c.gameStage, c.boss).ToDouble(), c.expected, 1e-9)
        << c.gameStage << (c.boss ? " boss" : "");
  }
  // Far beyond a double, the amount keeps growing.
  EXPECT_GT(FishCollection::GetFishFullHp(5000, false).Exponent(), 480);
}

}  // namespace
}  // namespace driftline
