// The shipped follower catalogue and what the loader makes of a damaged one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "companions/FollowerCollection.h"
#include "engine/render/Sprite.h"
#include "game/ContentLoader.h"
#include "localization/LocalizationTable.h"
#include "scenery/FollowerPartArt.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path ASSETS = engine::PackagedAssetsFolder();

// Binary mode keeps the bytes as stored, which the check of UTF-8 lead bytes below relies on. A
// file that can't be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Walks the shipped catalogue once in array order. Sets collect the looks and English names seen
// so far, so a repeat shows up as a failed insert, while files and translations are checked kind
// by kind.
TEST(FollowerContentTest, TheShippedKindsComeInUnlockOrderEachWithItsOwnLookNameAndArt) {
  FollowerCollection kinds;
  ContentLoadReport report = LoadFollowerCollection(FollowerCataloguePath(ASSETS), kinds);
  kinds.Init();
  // The streamed message is evaluated only when the assertion fails, so front() is not called
  // after a good load.
  ASSERT_TRUE(report.Ok()) << report.errors.front();
  ASSERT_GE(kinds.Array().size(), 30u);

  // The order matters: index 0 is used below as English, and 1 and 2 as the Chinese tables.
  const LocalizationTable tables[] = {LocalizationTable::Parse(ReadText(ASSETS / "Localization" / "EN.csv")),
                                      LocalizationTable::Parse(ReadText(ASSETS / "Localization" / "ZH_CN.csv")),
                                      LocalizationTable::Parse(ReadText(ASSETS / "Localization" / "ZH_TW.csv"))};
  std::set<std::string> looks;
  std::set<std::string> englishNames;
  for (size_t i = 0; i < kinds.Array().size(); ++i) {
    const FollowerModel& kind = kinds.Array()[i];
    SCOPED_TRACE(kind.localized_name);
    // Ids are the array position plus one, without gaps: index 0 holds id 1 and index 29 holds id
    // 30.
    EXPECT_EQ(kind.id, static_cast<int64_t>(i) + 1);
    EXPECT_EQ(kind.unlock_order, kind.id);  // later kinds cost more and hit harder
    std::string look;
    for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
      std::string label(kind.followerSkinModel.Label(part));
      // The label is added before the skip below, so a bare part still counts towards the look.
      // The slash keeps label borders apart; without it "ab" then "c" would equal "a" then "bc".
      look += label + "/";
      if (label == "Empty") continue;  // a bare part shows no picture
      auto file = ASSETS / "sprites" / "followers" / "parts" / std::string(FOLLOWER_SKIN_PARTS[part]) /
                  (label + ".svg");
      // The file holds its part's crop of the frame, which the actor's pivots are made for.
      const auto size = engine::Sprite::ReadImageSize(file);
      const FollowerPartArt::Crop crop = FollowerPartArt::CropOf(FOLLOWER_SKIN_PARTS[part]);
      // Has to stop the test here, because the next line dereferences the optional.
      ASSERT_TRUE(size.has_value()) << file;
      EXPECT_EQ(*size, (engine::Vector2{static_cast<float>(crop.width), static_cast<float>(crop.height)})) << file;
    }
    EXPECT_TRUE(looks.insert(look).second) << "a second kind looks like " << look;
    for (const LocalizationTable& table : tables) {
      const std::string* name = table.Find(kind.localized_name);
      // Ends the test on a missing key, so the checks after this loop can dereference Find() for
      // the same key in each table.
      ASSERT_NE(name, nullptr);
      EXPECT_FALSE(name->empty());
    }
    EXPECT_TRUE(englishNames.insert(*tables[0].Find(kind.localized_name)).second);
    // The Chinese tables hold Chinese: no name is left in Latin letters.
    EXPECT_GE(static_cast<unsigned char>(tables[1].Find(kind.localized_name)->front()), 0xE0);
    // A UTF-8 lead byte of 0xE0 or more starts a sequence of at least three bytes, as common
    // Chinese characters have: 金 begins with 0xE9, while a Latin "A" is 0x41. The cast is needed
    // because plain char may be signed, and 0xE9 would then compare as -23. Only the first byte of
    // the name is looked at.
    EXPECT_GE(static_cast<unsigned char>(tables[2].Find(kind.localized_name)->front()), 0xE0);
    EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / "sprites" / kind.spriteFile)) << kind.spriteFile;
    EXPECT_TRUE(std::filesystem::is_regular_file(ASSETS / "sprites" / kind.inactiveSpriteFile))
        << kind.inactiveSpriteFile;
    EXPECT_NE(kind.spriteFile, kind.inactiveSpriteFile);
  }
}

// Each damaged entry is left out with its reason; the good one around it stays.
TEST(FollowerContentTest, ABadEntryIsLeftOutWithItsReason) {
  // The cases below match pieces of this text literally. Those that remove a field take its
  // trailing comma and space along, so the result is still valid JSON and fails for the field, not
  // for its syntax.
  const std::string good =
      R"({"id": 1, "localized_name": "follower_a", "unlock_order": 1, "sprite": "followers/a.svg",
          "inactive_sprite": "followers/a_locked.svg", "skin": {"body": "Red", "ear_r": "Normal",
          "ear_l": "Normal", "tail": "Red", "bow": "Empty", "eyes": "Eyes_Original", "hair": "Empty"}})";
  struct Case {
    const char* change;
    const char* to;
    const char* reason;
  } cases[] = {
      {R"("unlock_order": 1)", R"("unlock_order": 0)", "\"unlock_order\" must lie in 1…5000"},
      {R"("unlock_order": 1)", R"("unlock_order": 5001)", "\"unlock_order\" must lie in 1…5000"},
      {R"("bow": "Empty")", R"("bow": "Fire")", "skin part \"bow\" has no known label"},
      {R"("eyes": "Eyes_Original", )", "", "skin part \"eyes\" has no known label"},
      {R"("hair": "Empty")", R"("hair": 3)", "skin part \"hair\" has no known label"},
      {R"("localized_name": "follower_a", )", "", "\"localized_name\" is missing"},
      {R"("id": 1)", R"("id": -2)", "\"id\" must be a whole number above 0"},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string bad = good;
    bad.replace(bad.find(c.change), std::string(c.change).size(), c.to);
    std::string second = good;
    // 7 is the length of the searched text "id": 1 with its quotes and space. Only the id changes,
    // so the second entry keeps unlock_order 1.
    second.replace(second.find(R"("id": 1)"), 7, R"("id": 2)");
    const auto file = dir.Path() / "followers.json";
    // The stream is a temporary that closes with this statement, so the loader sees the complete
    // file; each case overwrites the last one's.
    std::ofstream(file) << "{\"followers\": [" << bad << ", " << second << "]}";
    // A new collection for each case, so no entry from an earlier one can be counted.
    FollowerCollection kinds;
    ContentLoadReport report = LoadFollowerCollection(file, kinds);
    ASSERT_EQ(report.errors.size(), 2u);  // the entry, then the sequence its absence breaks
    EXPECT_THAT(report.errors[0], HasSubstr(c.reason));
    EXPECT_THAT(report.errors[1], HasSubstr("breaks the sequence"));
    // A break in the sequence is reported but does not cost the entry its place: the copy with id
    // 2 is kept and now stands at index 0.
    ASSERT_EQ(kinds.Array().size(), 1u);
    EXPECT_EQ(kinds.Array()[0].id, 2);
  }
}

}  // namespace
}  // namespace driftline
