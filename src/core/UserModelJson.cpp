/*
 * Turns a user record into JSON text and reads it back. Writing runs the record's
 * OnBeforeSerialize and then streams its fields through a JsonTextWriter; the tree form is got by
 * parsing that text. Reading goes the other way: the text becomes a tree, each known key is
 * checked for type and range and copied into a fresh UserModel, and OnAfterDeserialize comes last.
 * A failed check or a library error leaves as RecordReadError. Follower and fish entries keep
 * their text per thread between saves, so an unchanged entry is copied rather than formatted.
 */
#include "core/UserModelJson.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/JsonTextWriter.h"
#include "core/UserModel.h"

namespace driftline {

namespace {

using Json = nlohmann::ordered_json;

// Since this does not return, the readers can use a value straight after their check. A number
// under "name" gives "user record: name must be a string".
[[noreturn]] void Fail(std::string_view path, std::string_view expected) {
  throw RecordReadError(fmt::format("user record: {} must be {}", path, expected));
}

// An empty parent stands for the top level; parent "user_perks[1]" and key "end_time" give
// "user_perks[1].end_time".
std::string PathOf(std::string_view parent, std::string_view key) {
  return parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
}

// A key that is absent or null keeps the initial value.
const Json* Field(const Json& object, std::string_view key) {
  auto found = object.find(std::string(key));
  if (found == object.end() || found->is_null()) return nullptr;
  // The pointer leads into the caller's tree, so it holds only while that tree lives unchanged.
  return &*found;
}

template <typename Int, typename Wide>
std::optional<Int> Narrow(Wide value) {
  // in_range compares by value whatever the signedness, so an unsigned 3000000000 is refused for a
  // 32-bit signed Int instead of wrapping to a negative.
  if (!std::in_range<Int>(value)) return std::nullopt;
  return static_cast<Int>(value);
}

// A number written with a fraction is taken when the fraction is zero (5.0 reads as 5).
template <typename Int>
std::optional<Int> NarrowFloat(double value) {
  // The minimum is a power of two and exact as a double, while the 64-bit maximum would round up
  // to 2^63. The upper bound is therefore the negated minimum, itself excluded. NaN fails the
  // floor comparison and infinity fails the bound. This works for signed types only: with a
  // minimum of 0 every value would be refused.
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
  if (value != std::floor(value) || value < lowest || value >= -lowest) return std::nullopt;
  return static_cast<Int>(value);
}

template <typename Int>
void ReadInteger(const Json& object, std::string_view key, std::string_view parent, Int& target) {
  const Json* value = Field(object, key);
  if (!value) return;
  std::optional<Int> number;
  // The unsigned test must come first, because is_number_integer is also true for unsigned values,
  // and one above 2^63-1 would turn negative when fetched as int64_t.
  if (value->is_number_unsigned()) {
    number = Narrow<Int>(value->get<uint64_t>());
  } else if (value->is_number_integer()) {
    number = Narrow<Int>(value->get<int64_t>());
  } else if (value->is_number_float()) {
    number = NarrowFloat<Int>(value->get<double>());
  }
  // A value that is no number at all also ends here, since no branch above filled the optional.
  // The target is untouched until the value is known to fit.
  if (!number) Fail(PathOf(parent, key), sizeof(Int) == 8 ? "a 64-bit integer" : "a 32-bit integer");
  target = *number;
}

void ReadFloat(const Json& object, std::string_view key, std::string_view parent, float& target) {
  const Json* value = Field(object, key);
  if (!value) return;
  // Beyond a float the length would be written as null and come back as 0.
  const float number = value->is_number() ? static_cast<float>(value->get<double>()) : 0.0f;
  // 1e39 is a valid double but infinite as a float, so it is refused; plain loss of precision, as
  // with 0.1, is accepted.
  if (!value->is_number() || std::isinf(number)) Fail(PathOf(parent, key), "a number within a 32-bit float");
  target = number;
}

void ReadBool(const Json& object, std::string_view key, std::string_view parent, bool& target) {
  const Json* value = Field(object, key);
  if (!value) return;
  if (!value->is_boolean()) Fail(PathOf(parent, key), "true or false");
  target = value->get<bool>();
}

void ReadString(const Json& object, std::string_view key, std::string_view parent, std::string& target) {
  const Json* value = Field(object, key);
  if (!value) return;
  // Nothing is converted: gold_str given as 100 without quotes is refused.
  if (!value->is_string()) Fail(PathOf(parent, key), "a string");
  target = value->get<std::string>();
}

// Reads a list at the top level of the record, as the path starts from the key alone. An absent or
// null key leaves the target as it was, while an empty array empties it.
template <typename Entry, typename ReadEntry>
void ReadArray(const Json& object, std::string_view key, std::vector<Entry>& target, ReadEntry readEntry) {
  const Json* value = Field(object, key);
  if (!value) return;
  if (!value->is_array()) Fail(key, "an array");
  target.clear();
  target.reserve(value->size());
  for (size_t i = 0; i < value->size(); ++i) {
    const Json& element = (*value)[i];
    std::string path = fmt::format("{}[{}]", key, i);
    if (!element.is_object()) Fail(path, "an object");
    // A new entry for each element, so that a key missing in one takes the type's initial value
    // and not the value of the element before.
    Entry entry;
    readEntry(element, path, entry);
    target.push_back(std::move(entry));
  }
}

void ReadFollower(const Json& json, std::string_view path, UserFollowerModel& entry) {
  ReadInteger(json, "follower_id", path, entry.follower_id);
  ReadInteger(json, "level", path, entry.level);
}

// The keys must match those in the fish TextOf. A new field belongs in both, and also in Same, or
// a change to it alone would go on being saved as the old text.
void ReadFish(const Json& json, std::string_view path, UserFishModel& entry) {
  ReadInteger(json, "fish_id", path, entry.fish_id);
  ReadFloat(json, "smallest_fish_collected", path, entry.smallest_fish_collected);
  ReadFloat(json, "largest_fish_collected", path, entry.largest_fish_collected);
  ReadInteger(json, "number_collected", path, entry.number_collected);
  ReadInteger(json, "rarity_star", path, entry.rarity_star);
}

// Key lookup is case-sensitive: these three begin with a capital, and "store" would be ignored as
// unknown.
void ReadReceipt(const Json& json, std::string_view path, PurchaseParams& entry) {
  ReadString(json, "Store", path, entry.Store);
  ReadString(json, "TransactionID", path, entry.TransactionID);
  ReadString(json, "Payload", path, entry.Payload);
}

// Fills the stored text only; endTime keeps its initial value here.
void ReadPerk(const Json& json, std::string_view path, UserPerkModel& entry) {
  ReadInteger(json, "perk_id", path, entry.perk_id);
  ReadString(json, "end_time", path, entry.end_time);
}

void ReadIdentity(const Json& json, std::string_view path, UserIdentityModel& entry) {
  ReadInteger(json, "id", path, entry.id);
  ReadString(json, "masked_platform_user_id", path, entry.masked_platform_user_id);
}

}  // namespace

// Going through the text keeps one definition of keys and order, and runs the write hook once.
Json UserModelJson::Write(UserModel& user) { return Json::parse(WriteText(user)); }

// Written straight to text: a record is saved after every change, and building the document
// tree first costs several times more than the text itself.
namespace {

// A species' entry as text, with the values it was made from. A save comes with each catch
// and changes one species at most: the others' texts are reused, not written anew.
struct FishEntryText {
  UserFishModel values;
  std::string text;
  // Without this flag a default-valued fish would match an unused slot and be given its empty
  // text.
  bool made = false;
};

// Floats are compared by their bits: 0.0 and -0.0 are equal under == though they are different
// values to write, and a NaN would differ from itself and be rewritten at each save.
bool Same(const UserFishModel& a, const UserFishModel& b) {
  return a.fish_id == b.fish_id &&
         std::bit_cast<std::uint32_t>(a.smallest_fish_collected) ==
             std::bit_cast<std::uint32_t>(b.smallest_fish_collected) &&
         std::bit_cast<std::uint32_t>(a.largest_fish_collected) ==
             std::bit_cast<std::uint32_t>(b.largest_fish_collected) &&
         a.number_collected == b.number_collected && a.rarity_star == b.rarity_star;
}

// The reference points into the slot, so it must be used before the slot is rewritten or the slot
// list resized.
const std::string& TextOf(const UserFishModel& f, FishEntryText& kept) {
  if (kept.made && Same(kept.values, f)) return kept.text;
  JsonTextWriter w(kept.text);
  w.BeginObject();
  w.IntField("fish_id", f.fish_id);
  w.FloatField("smallest_fish_collected", f.smallest_fish_collected);
  w.FloatField("largest_fish_collected", f.largest_fish_collected);
  w.IntField("number_collected", f.number_collected);
  w.IntField("rarity_star", f.rarity_star);
  w.EndObject();
  kept.values = f;
  kept.made = true;
  return kept.text;
}

void WriteFishes(JsonTextWriter& w, const std::vector<UserFishModel>& fishes) {
  // By place in the list: an entry that moved or changed is written anew.
  thread_local std::vector<FishEntryText> kept;
  // Room for as many as the list has room for (the catalogue's), made at the first save
  // rather than as species come.
  constexpr std::size_t ENTRY_ROOM = 160;
  // The slots do not shrink. They match by value and not by owner, so another user's record saved
  // on this thread merely causes rewriting. A list of 3 with capacity 64 makes 64 slots, enough
  // until a 65th fish.
  if (kept.size() < fishes.size()) {
    kept.resize(std::max(fishes.size(), fishes.capacity()));
    for (FishEntryText& entry : kept) entry.text.reserve(ENTRY_ROOM);
  }
  w.BeginArrayField("user_fishes");
  // Removing the first fish shifts the others by one place, so each later slot sees other values
  // and is rewritten; the output stays right and only the saving is lost.
  for (std::size_t i = 0; i < fishes.size(); ++i) w.RawElement(TextOf(fishes[i], kept[i]));
  w.EndArray();
}

// The same for the followers: a save after a level bought changes one entry of them.
struct FollowerEntryText {
  UserFollowerModel values;
  std::string text;
  bool made = false;
};

const std::string& TextOf(const UserFollowerModel& f, FollowerEntryText& kept) {
  // Both fields are integers, so plain comparison is enough here. A new follower field must join
  // this test.
  if (kept.made && kept.values.follower_id == f.follower_id && kept.values.level == f.level) return kept.text;
  JsonTextWriter w(kept.text);
  w.BeginObject();
  w.IntField("follower_id", f.follower_id);
  w.IntField("level", f.level);
  w.EndObject();
  kept.values = f;
  kept.made = true;
  return kept.text;
}

void WriteFollowers(JsonTextWriter& w, const std::vector<UserFollowerModel>& followers) {
  thread_local std::vector<FollowerEntryText> kept;
  constexpr std::size_t ENTRY_ROOM = 48;
  // Made at the first save, before any follower is owned: the list has its room by then.
  const std::size_t room = std::max(followers.size(), followers.capacity());
  // Unlike the fishes, growth in the list's capacity alone is enough to add slots. Resizing keeps
  // the texts already made, and reserve does not cut a longer one.
  if (kept.size() < room) {
    kept.resize(room);
    for (FollowerEntryText& entry : kept) entry.text.reserve(ENTRY_ROOM);
  }
  w.BeginArrayField("user_followers");
  for (std::size_t i = 0; i < followers.size(); ++i) w.RawElement(TextOf(followers[i], kept[i]));
  w.EndArray();
}

}  // namespace

std::string UserModelJson::WriteText(UserModel& user) {
  std::string out;
  // A first guess at the size, not a limit: 10 fishes and 5 followers give 1024 + 96 * 15 = 2464
  // bytes, and the string grows if more is needed.
  out.reserve(1024 + 96 * (user.user_fishes.size() + user.user_followers.size()));
  WriteText(user, out);
  return out;
}

void UserModelJson::WriteText(UserModel& user, std::string& out) {
  // Must precede the first field, as the hook changes values that are written below.
  user.OnBeforeSerialize();
  JsonTextWriter w(out);
  w.BeginObject();
  w.IntField("id", user.id);
  w.TextField("name", user.name);
  w.TextField("gold_str", user.gold_str);
  w.TextField("gem_str", user.gem_str);
  w.IntField("level", user.level_);
  w.IntField("stage", user.stage);
  w.IntField("total_reborn_game_stage", user.total_reborn_game_stage);
  w.IntField("last_reborn_game_stage", user.last_reborn_game_stage);
  w.IntField("unlocked_stage", user.unlocked_stage);
  w.BoolField("can_skip_ads", user.can_skip_ads);
  w.TextField("save_id", user.save_id);
  w.TextField("last_watch_ads_for_gem_time", user.last_watch_ads_for_gem_time);
  w.IntField("watch_ads_for_gem_count", user.watch_ads_for_gem_count);
  w.TextField("updated_at", user.updated_at);
  WriteFollowers(w, user.user_followers);
  WriteFishes(w, user.user_fishes);
  w.IntField("fishing_rod_level", user.fishing_rod_level);
  // Receipts, perks and identities are formatted anew at each save; they have no kept texts.
  w.ArrayField("receipts", user.receipts, [&](const PurchaseParams& r) {
    w.TextField("Store", r.Store);
    w.TextField("TransactionID", r.TransactionID);
    w.TextField("Payload", r.Payload);
  });
  w.ArrayField("user_perks", user.user_perks, [&](const UserPerkModel& p) {
    w.IntField("perk_id", p.perk_id);
    w.TextField("end_time", p.end_time);
  });
  w.ArrayField("user_identities", user.user_identities, [&](const UserIdentityModel& i) {
    w.IntField("id", i.id);
    w.TextField("masked_platform_user_id", i.masked_platform_user_id);
  });
  w.EndObject();
}

UserModel UserModelJson::Read(const Json& json) {
  // A RecordReadError from the field checks passes through with its path; this handler gives the
  // library's own errors the same type.
  try {
    return ReadFields(json);
  } catch (const Json::exception& error) {
    throw RecordReadError(fmt::format("user record cannot be read: {}", error.what()));
  }
}

UserModel UserModelJson::ReadFields(const Json& json) {
  if (!json.is_object()) Fail("the record", "a JSON object");
  // Filled locally, so a check that throws halfway drops the partial record and the caller gets
  // nothing.
  UserModel user;
  ReadInteger(json, "id", "", user.id);
  ReadString(json, "name", "", user.name);
  ReadString(json, "gold_str", "", user.gold_str);
  ReadString(json, "gem_str", "", user.gem_str);
  ReadInteger(json, "level", "", user.level_);
  ReadInteger(json, "stage", "", user.stage);
  ReadInteger(json, "total_reborn_game_stage", "", user.total_reborn_game_stage);
  ReadInteger(json, "last_reborn_game_stage", "", user.last_reborn_game_stage);
  ReadInteger(json, "unlocked_stage", "", user.unlocked_stage);
  ReadBool(json, "can_skip_ads", "", user.can_skip_ads);
  ReadString(json, "save_id", "", user.save_id);
  ReadString(json, "last_watch_ads_for_gem_time", "", user.last_watch_ads_for_gem_time);
  ReadInteger(json, "watch_ads_for_gem_count", "", user.watch_ads_for_gem_count);
  ReadString(json, "updated_at", "", user.updated_at);
  ReadArray(json, "user_followers", user.user_followers, ReadFollower);
  ReadArray(json, "user_fishes", user.user_fishes, ReadFish);
  ReadInteger(json, "fishing_rod_level", "", user.fishing_rod_level);
  ReadArray(json, "receipts", user.receipts, ReadReceipt);
  ReadArray(json, "user_perks", user.user_perks, ReadPerk);
  ReadArray(json, "user_identities", user.user_identities, ReadIdentity);
  // Runs after the last field, so the hook sees the whole stored record; it may still reject it by
  // throwing.
  user.OnAfterDeserialize();
  return user;
}

UserModel UserModelJson::ReadText(std::string_view text) {
  Json json;
  try {
    // The whole text must be one JSON value: empty text or characters after the closing brace are
    // errors. Parsing is kept apart from Read so that the message tells bad text from a bad field.
    json = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {
    // Also a number beyond a double (1e400), which the library reports as out of range.
    throw RecordReadError(fmt::format("user record is not JSON: {}", error.what()));
  }
  return Read(json);
}

}  // namespace driftline
