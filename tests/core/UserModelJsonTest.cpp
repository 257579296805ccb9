/*
 * Checks the JSON text of a player's record in both directions: key order and number forms when
 * writing, defaults, derived values and refusals when reading, and stability when a text is read
 * and written repeatedly. The fixture fixes the time at UTC+8 and builds a filled record that many
 * tests share. Parameterised suites run lists of unreadable texts, pairs of time zones and changes
 * between saves. The last two groups save one model several times, because entries kept from an
 * earlier save must not show in a later one.
 */
#include "core/UserModelJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/PerkModel.h"
#include "core/UserModel.h"
#include "engine/runtime/Clock.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Json = nlohmann::ordered_json;

// Works for checking order because ordered_json keeps keys as they stand in the text; the plain
// json type would sort them.
std::vector<std::string> KeysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

class UserModelJsonTest : public ::testing::Test {
 protected:
  // 2021-03-04 10:11:12 UTC, seen from UTC+8.
  engine::TestClock clock{DateTime::FromParts(2021, 3, 4, 10, 11, 12, DateTimeKind::Utc), 8 * 60};
  // Installs the clock for the whole test. It does not advance by itself, so every date taken from
  // it within a test is the same unless the test changes it.
  engine::ScopedClock scopedClock{clock};

  // A record with something in every field.
  UserModel FullRecord() {
    UserModel user = UserModel::FromJsonText("{}");
    user.id = 4242;
    user.name = "Llama Lu";
    // Mantissa and exponent: 9.87654321E+400 lies far beyond a double, so a writer that went
    // through a double would lose it.
    user.gold = BigDouble(9.87654321, 400);
    user.gem = BigDouble(1500.0);
    user.SetLevel(12);
    user.SetFishingRodLevel(3);
    user.stage = 27;
    user.unlocked_stage = 28;
    user.total_reborn_game_stage = 150;
    user.last_reborn_game_stage = 100;
    user.can_skip_ads = true;
    user.AddFollower(1001);
    user.AddFollower(1002);
    user.GetFollower(1002)->SetLevel(7);
    // Two catches of one species merge into one entry: smallest 0.1, largest 2.75, number 2. The
    // species 20 added afterwards has a lower id, so insertion order and id order differ.
    user.AddFish(21, 0.1f, Rarity::Epic);
    user.AddFish(21, 2.75f, Rarity::Epic);
    user.AddFish(20, 1.333f, Rarity::Common);
    user.AddReceipt({"LocalStore", "TX-1", "{\"sku\":\"gems_100\"}"});
    PerkModel perk;
    perk.id = 301;
    // In seconds: the perk ends one hour after the fixture's time, which is 19:11:12 local.
    perk.duration = 3600;
    user.AddPerk(perk);
    user.SetWatchAdsForGemCount(4);
    user.user_identities.push_back(UserIdentityModel{{77}, "*****89"});
    return user;
  }
};

TEST_F(UserModelJsonTest, WritesTheTwentyKeysInOrder) {
  UserModel user = FullRecord();
  Json json = Json::parse(user.ToJsonText());
  EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"id",
                                                    "name",
                                                    "gold_str",
                                                    "gem_str",
                                                    "level",
                                                    "stage",
                                                    "total_reborn_game_stage",
                                                    "last_reborn_game_stage",
                                                    "unlocked_stage",
                                                    "can_skip_ads",
                                                    "save_id",
                                                    "last_watch_ads_for_gem_time",
                                                    "watch_ads_for_gem_count",
                                                    "updated_at",
                                                    "user_followers",
                                                    "user_fishes",
                                                    "fishing_rod_level",
                                                    "receipts",
                                                    "user_perks",
                                                    "user_identities"}));
  EXPECT_EQ(KeysOf(json["user_followers"][0]), (std::vector<std::string>{"follower_id", "level"}));
  EXPECT_EQ(KeysOf(json["user_fishes"][0]),
            (std::vector<std::string>{"fish_id", "smallest_fish_collected", "largest_fish_collected",
                                      "number_collected", "rarity_star"}));
  EXPECT_EQ(KeysOf(json["receipts"][0]), (std::vector<std::string>{"Store", "TransactionID", "Payload"}));
  EXPECT_EQ(KeysOf(json["user_perks"][0]), (std::vector<std::string>{"perk_id", "end_time"}));
  EXPECT_EQ(KeysOf(json["user_identities"][0]), (std::vector<std::string>{"id", "masked_platform_user_id"}));

  // Big numbers are written as strings. A small value such as 1500 appears in plain digits, a huge
  // one with an exponent.
  EXPECT_EQ(json["gold_str"], "9.87654321E+400");
  EXPECT_EQ(json["gem_str"], "1500");
  // 10:11:12 UTC is 18:11:12 at UTC+8. Dates carry seven fractional digits and the offset, so a
  // reader in another zone can recover the same instant.
  EXPECT_EQ(json["updated_at"], "2021-03-04T18:11:12.0000000+08:00");
  EXPECT_EQ(json["last_watch_ads_for_gem_time"], "2021-03-04T18:11:12.0000000+08:00");
  EXPECT_EQ(json["user_perks"][0]["end_time"], "2021-03-04T19:11:12.0000000+08:00");
  // Compares the printed digits, not the value: 0.1f widened to a double would print as
  // 0.10000000149011612, so the writer has to use the shortest text for a float.
  EXPECT_EQ(json["user_fishes"][0]["smallest_fish_collected"].dump(), "0.1");
}

TEST_F(UserModelJsonTest, RoundTripKeepsEveryField) {
  UserModel written = FullRecord();
  // Writing must come before the comparisons below, since it changes the model too: a record
  // without a save_id is given one here. That is why the model is not const.
  std::string text = written.ToJsonText();
  UserModel read = UserModel::FromJsonText(text);

  EXPECT_EQ(read.id, 4242);
  EXPECT_EQ(read.name, "Llama Lu");
  EXPECT_TRUE(read.gold.Equals(written.gold));
  EXPECT_TRUE(read.gem.Equals(written.gem));
  EXPECT_EQ(read.Level(), 12);
  EXPECT_EQ(read.FishingRodLevel(), 3);
  EXPECT_EQ(read.stage, 27);
  EXPECT_EQ(read.unlocked_stage, 28);
  EXPECT_EQ(read.total_reborn_game_stage, 150);
  EXPECT_EQ(read.last_reborn_game_stage, 100);
  EXPECT_TRUE(read.can_skip_ads);
  EXPECT_EQ(read.save_id, written.save_id);
  EXPECT_EQ(read.updated_at, written.updated_at);
  EXPECT_EQ(read.WatchAdsForGemCount(), 4);
  EXPECT_EQ(read.lastWatchAdsForGemTime, written.lastWatchAdsForGemTime);

  // The size is asserted first because begin() is dereferenced on the next line.
  ASSERT_EQ(read.UserFollowers().Size(), 2u);
  EXPECT_EQ(read.UserFollowers().begin()->first, 1001);  // insertion order
  EXPECT_EQ(read.GetFollower(1002)->Level(), 7);

  const UserFishModel* fish = read.GetFish(21);
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->smallest_fish_collected, 0.1f);
  EXPECT_EQ(fish->largest_fish_collected, 2.75f);
  EXPECT_EQ(fish->number_collected, 2);
  EXPECT_EQ(fish->rarity_star, 3);
  EXPECT_EQ(read.GetFish(20)->smallest_fish_collected, 1.333f);
  // The multiplier and the attack are not among the written keys; they can match only if reading
  // derives them again from the fish and the level.
  EXPECT_EQ(read.FishCollectedAttackMultiplier(), written.FishCollectedAttackMultiplier());
  EXPECT_TRUE(read.Attack().Equals(written.Attack()));

  ASSERT_EQ(read.ReceiptList().size(), 1u);
  EXPECT_EQ(read.ReceiptList()[0].Payload, "{\"sku\":\"gems_100\"}");
  ASSERT_NE(read.GetPerk(301), nullptr);
  EXPECT_EQ(read.GetPerk(301)->endTime, clock.Now().AddSeconds(3600));
  ASSERT_EQ(read.user_identities.size(), 1u);
  EXPECT_EQ(read.user_identities[0].id, 77);
  EXPECT_EQ(read.user_identities[0].masked_platform_user_id, "*****89");

  // Written again, the record gives the same text.
  EXPECT_EQ(read.ToJsonText(), text);
}

TEST_F(UserModelJsonTest, TextsAreEscapedAndBrokenUtf8IsReplaced) {
  UserModel user = UserModel::FromJsonText("{}");
  // Holds the characters JSON must escape (quote, backslash, newline, tab and a control character)
  // next to multi-byte UTF-8, which has to come back unchanged.
  const std::string name = "Lu \"the\" \\ alpaca\n\t\x01 羊驼 🐟";
  user.name = name;
  user.AddReceipt({"LocalStore", "TX", "ok \xff\xc0\xaf \xed\xa0\x80 end"});  // invalid, overlong, surrogate
  std::string text = user.ToJsonText();

  // The parser refuses invalid UTF-8 within strings, so this also shows that the broken bytes in
  // the payload did not reach the text.
  ASSERT_TRUE(Json::accept(text)) << text;
  UserModel read = UserModel::FromJsonText(text);
  EXPECT_EQ(read.name, name);
  const std::string& payload = read.ReceiptList().at(0).Payload;
  // These bytes are U+FFFD, the replacement character. Only the first one and the intact ends are
  // pinned down, not how many replacements stand for the broken run.
  EXPECT_TRUE(payload.starts_with("ok \xEF\xBF\xBD")) << payload;
  EXPECT_TRUE(payload.ends_with(" end")) << payload;
  EXPECT_EQ(payload.find('\xff'), std::string::npos);
}

TEST_F(UserModelJsonTest, WriteGivesTheSameFormAsTheText) {
  UserModel user = FullRecord();
  // There are two ways to the same output, a JSON value and a direct text, and a key or number
  // format changed in one must be changed in the other. The clock stands still, so updated_at
  // cannot differ between the two calls.
  EXPECT_EQ(UserModelJson::Write(user).dump(), user.ToJsonText());
}

TEST_F(UserModelJsonTest, EmptyObjectIsANewCompleteRecord) {
  UserModel user = UserModel::FromJsonText("{}");
  EXPECT_EQ(user.id, 0);
  EXPECT_TRUE(user.gold.Equals(BigDouble::Zero));
  EXPECT_TRUE(user.gem.Equals(BigDouble::Zero));
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), 1.5);
  EXPECT_EQ(user.lastWatchAdsForGemTime, clock.Now());
  EXPECT_TRUE(user.UserFollowers().Empty());
  EXPECT_TRUE(user.UserFishes().Empty());
  EXPECT_TRUE(user.UserPerks().Empty());
  EXPECT_TRUE(user.ReceiptList().empty());
  // Reading leaves a missing save_id empty; the first write below creates it with 16 letters or
  // digits.
  EXPECT_TRUE(user.save_id.empty());

  Json json = Json::parse(user.ToJsonText());
  EXPECT_EQ(json.size(), 20u);
  EXPECT_EQ(json["gold_str"], "0");
  EXPECT_EQ(json["user_fishes"], Json::array());
  std::string saveId = json["save_id"];
  EXPECT_EQ(saveId.size(), 16u);
  // The cast is needed because isalnum is undefined for a negative char.
  for (char c : saveId) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << saveId;

  // Made once: later writes keep it.
  EXPECT_EQ(Json::parse(user.ToJsonText())["save_id"], saveId);
}

TEST_F(UserModelJsonTest, UnknownKeysAreIgnoredAndNullsKeepInitialValues) {
  // A null is treated like a missing key, for plain values, dates and whole lists alike. The valid
  // stage among them shows that reading goes on past the nulls.
  UserModel user = UserModel::FromJsonText(
      R"({"favourite_colour":"teal","name":null,"gold_str":null,"level":null,"user_fishes":null,
          "last_watch_ads_for_gem_time":null,"stage":5,"user_perks":[{"perk_id":2,"end_time":""}]})");
  EXPECT_EQ(user.name, "");
  EXPECT_TRUE(user.gold.Equals(BigDouble::Zero));
  EXPECT_EQ(user.Level(), 0);
  EXPECT_EQ(user.stage, 5);
  EXPECT_EQ(user.lastWatchAdsForGemTime, clock.Now());
  ASSERT_NE(user.GetPerk(2), nullptr);
  EXPECT_EQ(user.GetPerk(2)->endTime, DateTime());  // no end time: never running
}

TEST_F(UserModelJsonTest, ReadHookResumesABossFightBelowTheBoss) {
  // Reading is not a plain copy here: a saved stage of 19 comes back as 18, while the boss stage
  // can still be skipped to.
  UserModel user = UserModel::FromJsonText(R"({"stage":19,"unlocked_stage":19})");
  EXPECT_EQ(user.stage, 18);
  EXPECT_EQ(user.GameStage(), 1);
  EXPECT_TRUE(user.CanSkipToBossStage());
}

TEST_F(UserModelJsonTest, ReadHookRebuildsTheCollectionBonus) {
  UserModel user = UserModel::FromJsonText(
      R"({"level":1,"user_fishes":[{"fish_id":1,"rarity_star":2},{"fish_id":2,"rarity_star":0}]})");
  // The bonus is absent from the text and is computed from the listed fish while reading. Rarity
  // stars 2 and 0 together give 0.6.
  EXPECT_FLOAT_EQ(user.FishCollectedAttackMultiplier(), 0.6f);
  // About 2.0 * 1.5 * 1.6 = 4.8. The factor is written as 1.6f widened to a double because the
  // bonus is a float; a plain 1.6 differs by about 2e-8, too much for EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(user.Attack().ToDouble(), 2.0 * 1.5 * static_cast<double>(1.6f));
}

TEST_F(UserModelJsonTest, DatesAreReadIntoLocalTime) {
  UserModel user = UserModel::FromJsonText(
      R"({"last_watch_ads_for_gem_time":"2021-03-04T10:11:12.1234567Z",
          "user_perks":[{"perk_id":1,"end_time":"2021-03-04T12:00:00.0000000+02:00"}]})");
  EXPECT_EQ(user.lastWatchAdsForGemTime.Kind(), DateTimeKind::Local);
  EXPECT_EQ(user.lastWatchAdsForGemTime.UtcOffsetMinutes(), 8 * 60);
  EXPECT_EQ(user.lastWatchAdsForGemTime.Hour(), 18);
  // 12:00 at +02:00 is 10:00 UTC, hence 18:00 at UTC+8.
  EXPECT_EQ(user.GetPerk(1)->endTime.Hour(), 18);
  // Compares a local time with a UTC one: equality goes by the instant, not by the kind or the
  // hour shown.
  EXPECT_EQ(user.GetPerk(1)->endTime, DateTime::FromParts(2021, 3, 4, 10, 0, 0, DateTimeKind::Utc));
}

struct BadRecord {
  const char* what;
  const char* text;
  const char* named;  // part of the error message
  // GoogleTest finds this by argument-dependent lookup and prints the short name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.what; }
};

class UnreadableRecordTest : public UserModelJsonTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(UnreadableRecordTest, FailsAsAWhole) {
  const BadRecord& c = GetParam();
  // Written with try and catch, not EXPECT_THROW, because the message must name the field or value
  // at fault. An exception of another type is not caught here and fails the test.
  try {
    UserModel::FromJsonText(c.text);
    ADD_FAILURE() << c.what << " was read";
  } catch (const RecordReadError& error) {
    EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
  }
}

// Several values sit just past a limit: 3000000000 is above 2147483647, the largest 32-bit int,
// while 1e39 and -3.5e38 fit a double but not a float, whose limit is about 3.4e38. Numbers beyond
// a double, about 1.8e308, are reported by their own digits, the others by key or path. The
// doubled ids are refused because entries are looked up by id, so one of the two would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableRecordTest,
    ::testing::Values(
        BadRecord{"gold text", R"({"gold_str":"abc"})", "gold_str"},
        BadRecord{"gem text", R"({"gold_str":"10","gem_str":"1.2.3"})", "gem_str"},
        BadRecord{"gem-video date", R"({"last_watch_ads_for_gem_time":"yesterday"})", "last_watch_ads_for_gem_time"},
        BadRecord{"perk end", R"({"user_perks":[{"perk_id":1,"end_time":"2021-13-01T00:00:00"}]})", "end_time"},
        BadRecord{"two followers", R"({"user_followers":[{"follower_id":3,"level":1},{"follower_id":3,"level":2}]})",
                  "user_followers holds the id 3 twice"},
        BadRecord{"two fish", R"({"user_fishes":[{"fish_id":9},{"fish_id":9}]})", "user_fishes holds the id 9 twice"},
        BadRecord{"two perks", R"({"user_perks":[{"perk_id":4},{"perk_id":4}]})", "user_perks holds the id 4 twice"},
        BadRecord{"rarity 5", R"({"user_fishes":[{"fish_id":1,"rarity_star":5}]})", "rarity_star 5"},
        BadRecord{"rarity -1", R"({"user_fishes":[{"fish_id":1,"rarity_star":-1}]})", "rarity_star -1"},
        BadRecord{"not JSON", R"({"level":)", "not JSON"}, BadRecord{"not an object", "[1,2]", "a JSON object"},
        BadRecord{"text for a level", R"({"level":"3"})", "level"},
        BadRecord{"level beyond 32 bits", R"({"level":3000000000})", "level"},
        BadRecord{"fraction for a stage", R"({"stage":2.5})", "stage"},
        BadRecord{"list of the wrong kind", R"({"user_followers":[7]})", "user_followers[0]"},
        BadRecord{"entry field type", R"({"user_fishes":[{"fish_id":1,"number_collected":"x"}]})",
                  "user_fishes[0].number_collected"},
        BadRecord{"number beyond a double", R"({"stage":1e400})", "1e400"},
        BadRecord{"negative number beyond a double", R"({"level":-1e309})", "-1e309"},
        BadRecord{"entry number beyond a double", R"({"user_fishes":[{"fish_id":1,"largest_fish_collected":-1e309}]})",
                  "-1e309"},
        BadRecord{"length beyond a float", R"({"user_fishes":[{"fish_id":1,"smallest_fish_collected":1e39}]})",
                  "user_fishes[0].smallest_fish_collected"},
        BadRecord{"negative length beyond a float",
                  R"({"user_fishes":[{"fish_id":1,"largest_fish_collected":-3.5e38}]})",
                  "user_fishes[0].largest_fish_collected"}));

// --- round trip -------------------------------------------------------------------------

struct ZoneCase {
  // Offsets from UTC in minutes, so 345 means UTC+5:45.
  int writerZone;
  int readerZone;
  friend void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.writerZone << " -> " << c.readerZone; }
};

class RecordZoneTest : public UserModelJsonTest, public ::testing::WithParamInterface<ZoneCase> {};

// Any record that reads, once written, reads back and writes the same text again; also
// when the next start is in another zone. Each text here once broke that.
TEST_P(RecordZoneTest, WrittenRecordReadsBackToTheSameText) {
  // The dates sit at both ends of the calendar, years 1 and 9999, where a shift to local time can
  // leave the valid range: midnight of the first day at +14:00 is 14 hours before the earliest
  // date. The mantissas lie just below 10, where rounding would carry into the exponent, and the
  // largest exponent is one below the 64-bit maximum. In the last record 1e-50 is too small for a
  // float, and stage 19 is lowered on reading, which must not happen again on the next read.
  const char* records[] = {
      R"({"user_perks":[{"perk_id":1,"end_time":""},{"perk_id":2,"end_time":null},{"perk_id":3}]})",
      R"({"user_perks":[{"perk_id":1,"end_time":"0001-01-01T00:00:00.0000000"}]})",
      R"({"user_perks":[{"perk_id":1,"end_time":"0001-01-01T00:00:00.0000000+14:00"}]})",
      R"({"user_perks":[{"perk_id":1,"end_time":"0001-01-01T00:00:00Z"}]})",
      R"({"user_perks":[{"perk_id":1,"end_time":"9999-12-31T23:59:59"}]})",
      R"({"user_perks":[{"perk_id":1,"end_time":"9999-12-31T23:59:59.9999999-12:00"}]})",
      R"({"last_watch_ads_for_gem_time":"9999-12-31T23:59:59.9999999Z"})",
      R"({"last_watch_ads_for_gem_time":"0001-01-01T00:00:00"})",
      R"({"gold_str":"9.999999999999998E+25","gem_str":"-9.999999999999998E-7"})",
      R"({"gold_str":"9.999999999999998E+9223372036854775806"})",
      R"({"stage":19,"user_fishes":[{"fish_id":1,"smallest_fish_collected":1e-50,"largest_fish_collected":3.4e38}]})",
  };
  const ZoneCase& c = GetParam();
  for (const char* record : records) {
    SCOPED_TRACE(record);
    clock.SetUtcOffsetMinutes(c.writerZone);
    UserModel first = UserModel::FromJsonText(record);
    const std::string written = first.ToJsonText();
    // Only the offset changes between writing and reading, as if the player had travelled; the
    // instant of the clock stays.
    clock.SetUtcOffsetMinutes(c.readerZone);
    UserModel second = UserModel::FromJsonText(written);
    const std::string again = second.ToJsonText();
    UserModel third = UserModel::FromJsonText(again);
    // The text is compared from the second write on, since a reader in another zone may write
    // other hours and offsets for the same instants. Only when both zones are equal must the first
    // text match as well.
    EXPECT_EQ(third.ToJsonText(), again);
    if (c.writerZone == c.readerZone) {
      EXPECT_EQ(again, written);
    }
    ASSERT_EQ(second.UserPerks().Size(), first.UserPerks().Size());
    // Whatever the zones, each perk must still end at the same instant.
    for (const auto& [id, perk] : first.UserPerks()) EXPECT_EQ(second.GetPerk(id)->endTime, perk.endTime) << id;
    EXPECT_EQ(second.lastWatchAdsForGemTime, first.lastWatchAdsForGemTime);
  }
}

// The first six pairs stay in one zone. The last three change it, up to the widest step of 26
// hours between UTC+14 and UTC-12.
INSTANTIATE_TEST_SUITE_P(Zones, RecordZoneTest,
                         ::testing::Values(ZoneCase{-720, -720}, ZoneCase{-300, -300}, ZoneCase{0, 0},
                                           ZoneCase{345, 345}, ZoneCase{540, 540}, ZoneCase{840, 840},
                                           ZoneCase{840, -720}, ZoneCase{-720, 840}, ZoneCase{540, -300}));

}  // namespace
// Saves come one after another with one species changed: each text must show the record
// as it is, whatever the save before it wrote.
struct SpeciesChange {
  // Also becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
  const char* name;
  // Takes the model by reference, so a change may also replace it altogether by assignment.
  std::function<void(UserModel&)> change;
};

class SpeciesTextTest : public UserModelJsonTest, public testing::WithParamInterface<SpeciesChange> {};

TEST_P(SpeciesTextTest, EachSaveShowsTheSpeciesAsTheyAreNow) {
  UserModel user = FullRecord();
  user.AddFish(22, 0.5f, Rarity::Rare);
  (void)user.ToJsonText();
  // The save just before has filled whatever is kept between saves; the change comes after it, so
  // an entry that is not refreshed shows up in the next text.
  GetParam().change(user);
  const Json fishes = Json::parse(user.ToJsonText())["user_fishes"];
  // The expected values come from the live model, in its own order, so a new case needs no
  // expected text.
  std::vector<UserFishModel> expected;
  for (const auto& [id, fish] : user.UserFishes()) expected.push_back(fish);
  ASSERT_EQ(fishes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fishes[i]["fish_id"], expected[i].fish_id) << i;
    // The parser holds 0.1 as a double, which is not equal to 0.1f widened; converting back to
    // float gives the model's value again.
    EXPECT_EQ(fishes[i]["smallest_fish_collected"].get<float>(), expected[i].smallest_fish_collected) << i;
    EXPECT_EQ(fishes[i]["largest_fish_collected"].get<float>(), expected[i].largest_fish_collected) << i;
    EXPECT_EQ(fishes[i]["number_collected"], expected[i].number_collected) << i;
    EXPECT_EQ(fishes[i]["rarity_star"], expected[i].rarity_star) << i;
  }
}

// The cases differ in what a kept entry could miss. One more catch of the same size alters the
// count but neither length, and the replaced record puts species 22 first, where 21 stood before.
INSTANTIATE_TEST_SUITE_P(
    Saves, SpeciesTextTest,
    testing::Values(SpeciesChange{"Nothing", [](UserModel&) {}},
                    SpeciesChange{"ALargerOne", [](UserModel& u) { u.AddFish(20, 9.5f, Rarity::Common); }},
                    SpeciesChange{"ASmallerOne", [](UserModel& u) { u.AddFish(21, 0.05f, Rarity::Epic); }},
                    SpeciesChange{"OneMoreOfTheSameSize", [](UserModel& u) { u.AddFish(22, 0.5f, Rarity::Rare); }},
                    SpeciesChange{"ANewSpecies", [](UserModel& u) { u.AddFish(5, 3.0f, Rarity::Epic); }},
                    SpeciesChange{"AnotherRecordAltogether",
                                  [](UserModel& u) {
                                    u = UserModel::FromJsonText("{}");
                                    u.AddFish(22, 0.25f, Rarity::Common);
                                    u.AddFish(21, 0.75f, Rarity::Rare);
                                  }},
                    SpeciesChange{"NoSpeciesLeft", [](UserModel& u) { u = UserModel::FromJsonText("{}"); }}),
    [](const testing::TestParamInfo<SpeciesChange>& info) { return std::string(info.param.name); });

}  // namespace driftline

namespace driftline {

// The followers' entries are kept between saves too: each text shows them as they are now.
TEST_F(UserModelJsonTest, EachSaveShowsTheFollowersAsTheyAreNow) {
  UserModel user = FullRecord();
  struct Change {
    const char* name;
    std::function<void(UserModel&)> apply;
  };
  // The changes build on each other in this order: the level for follower 1003 needs the entry
  // before it, which adds that follower. A change inserted between them must leave 1003 in place.
  const Change changes[] = {
      {"nothing", [](UserModel&) {}},
      {"a level bought", [](UserModel& u) { u.GetFollower(1001)->SetLevel(1); }},
      {"a new follower", [](UserModel& u) { u.AddFollower(1003); }},
      {"a level of the new one", [](UserModel& u) { u.GetFollower(1003)->SetLevel(40); }},
      {"a reborn", [](UserModel& u) { u.Reborn(); }},
      {"a follower after it", [](UserModel& u) { u.AddFollower(1002); }},
      {"another record with others in the same places",
       [](UserModel& u) {
         // Follower 1001 returns to the first place but in a new record, so neither its id nor its
         // position shows that a kept entry is out of date.
         u = UserModel::FromJsonText("{}");
         u.AddFollower(1001);
         u.AddFollower(1004);
       }},
  };
  (void)user.ToJsonText();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply(user);
    const Json followers = Json::parse(user.ToJsonText())["user_followers"];
    // Asserted, because the loop below indexes the JSON list by the number of followers in the
    // model.
    ASSERT_EQ(followers.size(), user.UserFollowers().Size());
    std::size_t i = 0;
    for (const auto& [id, follower] : user.UserFollowers()) {
      EXPECT_EQ(followers[i]["follower_id"], id) << i;
      EXPECT_EQ(followers[i]["level"], follower.level) << i;
      // Exactly the two keys checked above, so nothing is left over or written twice in an entry.
      EXPECT_EQ(followers[i].size(), 2u) << i;
      ++i;
    }
  }
}

}  // namespace driftline
