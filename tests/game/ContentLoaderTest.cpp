/*
 * Tests the loaders that read the fish and perk catalogues from JSON into their collections. The
 * first group loads the shipped files and checks the content itself: enough species, growing
 * lengths, existing sprites, perk effects and translations. The second writes small faulty
 * catalogues to a temporary folder and checks that bad entries are dropped and reported by their
 * index while good ones stay. A loader fills the collection passed to it and returns a
 * ContentLoadReport, whose errors the tests join into one text and search.
 */
#include "game/ContentLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "core/FishCollection.h"
#include "engine/runtime/Log.h"
#include "localization/LocalizationTable.h"
#include "perks/PerkCollection.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path ASSETS = engine::PackagedAssetsFolder();

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on each platform. A file that cannot be opened gives
  // an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string AllErrors(const ContentLoadReport& report) {
  std::string all;
  for (const std::string& error : report.errors) all += error + "\n";
  return all;
}

// --- the shipped catalogues ------------------------------------------------------------------

class ShippedContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fishReport = LoadFishCollection(FishCataloguePath(ASSETS), fishes);
    perkReport = LoadPerkCollection(PerkCataloguePath(ASSETS), perks);
    // Init is called once the entries are in place; the fault tests go without it and read Array()
    // and Content() directly.
    fishes.Init();
    perks.Init();
  }

  FishCollection fishes;
  PerkCollection perks;
  ContentLoadReport fishReport;
  ContentLoadReport perkReport;
};

TEST_F(ShippedContentTest, EveryAreaTimeAndRarityHasAtLeastTwoSpecies) {
  // Stops here with the loader's messages if the file is faulty, since the loops below would only
  // repeat the same cause many times.
  ASSERT_TRUE(fishReport.Ok()) << AllErrors(fishReport);
  EXPECT_GE(fishReport.entriesRead, 100);
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        const auto* list = fishes.Species(static_cast<FishLocation>(location), static_cast<TimeOfDay>(time),
                                          static_cast<Rarity>(rarity));
        EXPECT_TRUE(list != nullptr && list->size() >= 2) << location << " " << time << " " << rarity;
      }
    }
  }
}

TEST_F(ShippedContentTest, FishGrowWithRarityAndHaveTheirSprites) {
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      // Starts again at 0 for each area and time, so only rarities of the same area and time are
      // compared.
      float previousLargestSmallest = 0, previousLargestBiggest = 0;
      for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        SCOPED_TRACE(testing::Message() << location << " " << time << " " << rarity);
        const auto* list = fishes.Species(static_cast<FishLocation>(location), static_cast<TimeOfDay>(time),
                                          static_cast<Rarity>(rarity));
        ASSERT_NE(list, nullptr);
        float minSmallest = std::numeric_limits<float>::max(), minBiggest = minSmallest;
        float maxSmallest = 0, maxBiggest = 0;
        for (const FishModel* fish : *list) {
          EXPECT_GT(fish->smallestLength, 0);
          EXPECT_LT(fish->smallestLength, fish->biggestLength);
          EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / "sprites" / fish->fishSpriteFile))
              << fish->fishSpriteFile;
          minSmallest = std::min(minSmallest, fish->smallestLength);
          maxSmallest = std::max(maxSmallest, fish->smallestLength);
          minBiggest = std::min(minBiggest, fish->biggestLength);
          maxBiggest = std::max(maxBiggest, fish->biggestLength);
        }
        // Even the lowest value of this rarity has to beat the highest one of the rarity before.
        // If the previous smallest lengths reach 0.4, this rarity's have to start above 0.4. The
        // biggest lengths are compared in the same way but separately, so the ranges from smallest
        // to biggest may still overlap.
        EXPECT_GT(minSmallest, previousLargestSmallest);
        EXPECT_GT(minBiggest, previousLargestBiggest);
        previousLargestSmallest = maxSmallest;
        previousLargestBiggest = maxBiggest;
      }
    }
  }
}

TEST_F(ShippedContentTest, ThePerksCoverEveryEffectAndTheBirdsChancesMakeAHundred) {
  ASSERT_TRUE(perkReport.Ok()) << AllErrors(perkReport);
  int adChances = 0;
  // Each chance is a share in percent, so the ad perks together have to make exactly 100.
  for (int64_t id : perks.adsPerks) adChances += perks.Get(id)->chanceOfGetting;
  EXPECT_EQ(adChances, 100);

  // Looks only at the perks in gemPerks and is true if one of them fulfils the condition.
  auto sold = [&](auto has) {
    return std::any_of(perks.gemPerks.begin(), perks.gemPerks.end(), [&](int64_t id) { return has(*perks.Get(id)); });
  };
  // Adds the demand for a duration above 0, so an instant perk with the same field does not count.
  auto timed = [&](auto field) { return sold([&](const PerkModel& p) { return p.duration > 0 && field(p); }); };
  // A multiplier of 1 changes nothing, so only a value above 1 counts as an effect; the attack
  // rate counts from above 0.
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.alpacaAttackMultiplier > 1; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.followerAttackMultiplier > 1; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.goldMultiplier > 1; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.alpacaAttacksPerSecond > 0; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.idleGoldMultiplier > 1; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.bossFishesNoPullBack; }));
  EXPECT_TRUE(timed([](const PerkModel& p) { return p.rareCatchChanceMultiplier > 1; }));
  EXPECT_TRUE(sold([](const PerkModel& p) { return p.IsInstant() && p.instantLevelUpCostTimesGold > 0; }));
  bool instantGems = false;
  // Searches the whole catalogue, not just the gem perks, so an ad perk can supply this effect.
  for (const PerkModel& p : perks.Array()) instantGems = instantGems || (p.IsInstant() && p.instantGem > 0);
  EXPECT_TRUE(instantGems);

  for (const PerkModel& p : perks.Array()) {
    const PerkContent* content = perks.Content(p.id);
    ASSERT_NE(content, nullptr) << p.id;
    EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / "sprites" / content->iconFile)) << content->iconFile;
    EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / "sprites" / content->activeIconFile));
  }
}

TEST_F(ShippedContentTest, EveryNameKeyIsInAllThreeTables) {
  std::vector<std::string> keys;
  for (const FishModel& fish : fishes.Array()) keys.push_back(fish.fishName);
  for (const PerkModel& perk : perks.Array()) {
    keys.push_back(perk.description);
    keys.push_back(perks.Content(perk.id)->nameKey);
  }
  // Guards against a check that passes because the catalogues gave no keys.
  ASSERT_GT(keys.size(), 100u);
  const LocalizationTable english = LocalizationTable::Parse(ReadFile(ASSETS / "Localization" / "EN.csv"));
  // EN comes first: its round stops the test if a key is missing, so the English lookup further
  // down does not dereference null.
  for (const char* language : {"EN", "ZH_CN", "ZH_TW"}) {
    const LocalizationTable table = LocalizationTable::Parse(
        ReadFile(ASSETS / "Localization" / (std::string(language) + ".csv")));
    for (const std::string& key : keys) {
      const std::string* text = table.Find(key);
      ASSERT_NE(text, nullptr) << language << ": " << key;
      EXPECT_FALSE(text->empty()) << language << ": " << key;
      if (std::string(language) != "EN") {
        // A text equal to the English one counts as not translated.
        EXPECT_NE(*text, *english.Find(key)) << language << ": " << key;
      }
    }
  }
}

// --- faulty files ----------------------------------------------------------------------------

class ContentLoaderFaultTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};

  std::filesystem::path Write(const std::string& text) {
    auto path = dir.Path() / "catalogue.json";
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // loader opens the file. The same name is used each time, and opening truncates what an
    // earlier case wrote.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(ContentLoaderFaultTest, AFileThatCannotBeReadLeavesTheCatalogueEmpty) {
  struct Case {
    const char* text;  // nullptr: no file at all
    const char* error;
  };
  for (const Case& c : {Case{nullptr, "cannot open"}, Case{"{\"fishes\": [", "not valid JSON"},
                        Case{"[]", "no \"fishes\" list"}, Case{"{\"fishes\": {}}", "no \"fishes\" list"}}) {
    SCOPED_TRACE(c.error);
    const auto path = c.text != nullptr ? Write(c.text) : dir.Path() / "missing.json";
    FishCollection fishes;
    // One entry beforehand, so that an empty array afterwards shows that the loader cleared it.
    fishes.SetArray({FishModel{}});
    const ContentLoadReport report = LoadFishCollection(path, fishes);
    EXPECT_FALSE(report.Ok());
    EXPECT_THAT(AllErrors(report), HasSubstr(c.error));
    EXPECT_TRUE(fishes.Array().empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.error));
  }
}

TEST_F(ContentLoaderFaultTest, BadFishEntriesAreLeftOutAndNamed) {
  const std::string good =
      R"({"id": 1, "fish_location": "Swamp", "time_of_day": "Night", "rarity": "Epic", "fish_name": "fish_a",
          "fish_sprite": "fish/a.svg", "smallest_length": 0.5, "biggest_length": 1.5})";
  // Returns the good entry with one value swapped: the text up to the colon and the space after it
  // is kept, and the old value ends at the next comma or closing brace. For rarity, "Epic" becomes
  // "Mythic" and the rest stays. This needs values in the good entry without commas or braces.
  auto with = [&](const std::string& key, const std::string& value) {
    const size_t at = good.find("\"" + key + "\"");
    const size_t end = good.find_first_of(",}", good.find(':', at));
    return good.substr(0, good.find(':', at) + 2) + value + good.substr(end);
  };
  struct Case {
    std::string entry;
    const char* error;
  };
  // The index counts from 0 and the good entry stands first, so the faulty one is entry 1. The
  // biggest_length case keeps the smallest length of 0.5, which 0.25 falls below.
  const Case cases[] = {
      {with("rarity", "\"Mythic\""), "entry 1: unknown rarity 'Mythic'"},
      {with("fish_location", "\"Atlantis\""), "entry 1: unknown fish_location 'Atlantis'"},
      {with("time_of_day", "1"), "entry 1: \"time_of_day\" must be a text"},
      {with("id", "0"), "entry 1: \"id\" must be a whole number above 0"},
      {with("id", "1"), "entry 1: id 1 is already used"},
      {with("biggest_length", "0.25"), "entry 1: \"biggest_length\" is below \"smallest_length\""},
      {with("smallest_length", "-1"), "entry 1: \"smallest_length\" must be a number of at least 0"},
      {with("fish_name", "\"\""), "entry 1: \"fish_name\" must be a text that is not empty"},
      {"{\"id\": 2}", "entry 1: \"fish_location\" is missing"},
      {"42", "entry 1: not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    FishCollection fishes;
    const ContentLoadReport report = LoadFishCollection(Write("{\"fishes\": [" + good + "," + c.entry + "]}"), fishes);
    EXPECT_THAT(AllErrors(report), HasSubstr(c.error));
    ASSERT_EQ(fishes.Array().size(), 1u) << "the good entry stays";
    EXPECT_EQ(fishes.Array()[0].id, 1);
    EXPECT_EQ(fishes.Array()[0].rarity, Rarity::Epic);
    // Counts accepted entries, not those found in the file: one of two here.
    EXPECT_EQ(report.entriesRead, 1);
    // One species cannot fill every combination either.
    EXPECT_THAT(AllErrors(report), HasSubstr("no Common fish for Day at PacificOcean"));
  }
}

TEST_F(ContentLoaderFaultTest, PerkEntriesAreCheckedAndTheBirdsChancesMustMakeAHundred) {
  const auto perk = [](int id, bool ads, int chance, const std::string& extra = "") {
    return "{\"id\": " + std::to_string(id) +
           R"(, "name": "n", "description": "d", "icon": "i.svg", "active_icon": "a.svg", "duration": 60, )" +
           "\"is_ads_perk\": " + (ads ? "true" : "false") + ", \"chance_of_getting\": " + std::to_string(chance) +
           extra + "}";
  };
  {
    PerkCollection perks;
    // 60 + 30 gives 90; the third perk is not an ad perk and stays out of the sum.
    const auto report = LoadPerkCollection(
        Write("{\"perks\": [" + perk(1, true, 60) + "," + perk(2, true, 30) + "," + perk(3, false, 0) + "]}"), perks);
    EXPECT_THAT(AllErrors(report), HasSubstr("the ad perks' chances add up to 90, not 100"));
    EXPECT_EQ(perks.Array().size(), 3u) << "a sum check drops nothing";
  }
  {
    PerkCollection perks;
    // Entry indexes start at 0 while the ids start at 1, so entry 0 is perk 1.
    const auto report = LoadPerkCollection(
        Write("{\"perks\": [" + perk(1, true, 100, ", \"gold_multiplier\": \"lots\"") + "," +
              perk(2, true, 100, ", \"boss_fishes_no_pull_back\": 1") + "," + perk(3, true, 101) + "," +
              perk(4, true, 100, ", \"gem_cost\": 2.5") + "," + perk(5, true, 100) + "]}"),
        perks);
    const std::string errors = AllErrors(report);
    EXPECT_THAT(errors, HasSubstr("entry 0: \"gold_multiplier\" must be a number"));
    EXPECT_THAT(errors, HasSubstr("entry 1: \"boss_fishes_no_pull_back\" must be true or false"));
    EXPECT_THAT(errors, HasSubstr("entry 2: \"chance_of_getting\" is above 100"));
    EXPECT_THAT(errors, HasSubstr("entry 3: \"gem_cost\" must be a whole number"));
    ASSERT_EQ(perks.Array().size(), 1u);
    EXPECT_EQ(perks.Array()[0].id, 5);
    ASSERT_NE(perks.Content(5), nullptr);
    EXPECT_EQ(perks.Content(5)->activeIconFile, "a.svg");
    EXPECT_EQ(perks.Content(1), nullptr);
    // No fifth error about the sum: the four dropped perks stay out of it, and perk 5 alone makes
    // 100.
    EXPECT_EQ(report.errors.size(), 4u) << errors;
  }
}

}  // namespace
}  // namespace driftline
