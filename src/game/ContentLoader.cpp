/*
 * Turns three JSON catalogues into model lists and hands them to their collections, gathering
 * problems in a ContentLoadReport instead of throwing. Each load runs the same path: ReadEntries
 * parses the file and picks out the list, ReadAll passes its entries to a per-kind reader, a check
 * across the accepted entries follows, and SetArray gets the result. EntryReader does the field
 * checks and holds the good or bad state of one entry, so one pass can report several faults.
 * SetArray is called even after a failed read, then with an empty list.
 */
#include "game/ContentLoader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "companions/FollowerCollection.h"
#include "core/FishCollection.h"
#include "engine/runtime/Log.h"
#include "perks/PerkCollection.h"

namespace driftline {

namespace {

using Json = nlohmann::json;

// Indexed by the Rarity value, so the order must follow the enum. The same texts are matched
// against the file and printed in error messages.
constexpr std::string_view RARITY_NAMES[RARITY_COUNT] = {"Common", "Uncommon", "Rare", "Epic", "Lengendary"};

// The match is exact, case included. Nullopt leaves the reporting to EntryReader::Named, which
// knows the entry and the field.
std::optional<Rarity> RarityFromName(std::string_view name) {
  for (int i = 0; i < RARITY_COUNT; ++i) {
    if (RARITY_NAMES[i] == name) return static_cast<Rarity>(i);
  }
  return std::nullopt;
}

// Logs before storing, because the message is moved into the report. Only the log line carries the
// file name; the stored text starts with the problem itself.
void AddError(ContentLoadReport& report, std::string message) {
  engine::Log::Error(fmt::format("Content {0}: {1}", report.path.filename().string(), message));
  report.errors.push_back(std::move(message));
}

// Reads the file and hands back the array under `key`, or nullopt after reporting why not.
std::optional<Json> ReadEntries(ContentLoadReport& report, const char* key) {
  std::ifstream in(report.path, std::ios::binary);
  if (!in) {
    AddError(report, "cannot open the file");
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, a syntax error comes back as a discarded value, which the next test turns
  // into a report.
  Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    AddError(report, "not valid JSON");
    return std::nullopt;
  }
  // The order of the tests matters: indexing by key throws on a value that is not an object, and
  // on a mutable object it would insert a missing key.
  if (!root.is_object() || !root.contains(key) || !root[key].is_array()) {
    AddError(report, fmt::format("no \"{0}\" list", key));
    return std::nullopt;
  }
  // root[key] is a reference into root, so without the move the whole list would be copied.
  return std::move(root[key]);
}

// Field access for one entry: every bad field is reported once and makes the entry bad.
class EntryReader {
 public:
  // Keeps references to the entry and the report, so both must outlive the reader. An entry that
  // is not an object fails here, and Find then stays silent about its fields.
  EntryReader(const Json& entry, std::string where, ContentLoadReport& report)
      : entry_(entry), where_(std::move(where)), report_(report) {
    if (!entry_.is_object()) Fail("not an object");
  }

  bool Good() const { return good_; }
  // Reading goes on after a failure, which lets later fields be reported too. Nothing sets good_
  // back to true, so one failure is enough to drop the entry.
  void Fail(std::string_view problem) {
    AddError(report_, fmt::format("{0}: {1}", where_, problem));
    good_ = false;
  }

  // Returns 0 on failure, which cannot be mistaken for an id since valid ones start at 1. A value
  // written as 3.0 is refused, because the parser stores it as a floating-point number.
  int64_t Id() {
    const Json* value = Find("id", true);
    if (value == nullptr) return 0;
    if (!value->is_number_integer() || value->get<int64_t>() <= 0) {
      Fail("\"id\" must be a whole number above 0");
      return 0;
    }
    return value->get<int64_t>();
  }

  std::string Text(const char* key) {
    const Json* value = Find(key, true);
    if (value == nullptr) return {};
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
      Fail(fmt::format("\"{0}\" must be a text that is not empty", key));
      return {};
    }
    return value->get<std::string>();
  }

  // An optional field that is absent or null gives 0 without an error. With `required` set,
  // absence fails the entry, but a written 0 is still accepted.
  float Number(const char* key, bool required = false) {
    const Json* value = Find(key, required);
    if (value == nullptr) return 0;
    if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < 0) {
      Fail(fmt::format("\"{0}\" must be a number of at least 0", key));
      return 0;
    }
    return value->get<float>();
  }

  int32_t WholeNumber(const char* key) {
    const Json* value = Find(key, false);
    if (value == nullptr) return 0;
    // Compared as 64-bit before narrowing: 3000000000 is above INT32_MAX (2147483647) and fails
    // here instead of wrapping to a negative count.
    if (!value->is_number_integer() || value->get<int64_t>() < 0 || value->get<int64_t>() > INT32_MAX) {
      Fail(fmt::format("\"{0}\" must be a whole number of at least 0", key));
      return 0;
    }
    return value->get<int32_t>();
  }

  // Absent means false. Numbers and quoted texts are not converted: 1 or "true" fails the entry.
  bool Flag(const char* key) {
    const Json* value = Find(key, false);
    if (value == nullptr) return false;
    if (!value->is_boolean()) {
      Fail(fmt::format("\"{0}\" must be true or false", key));
      return false;
    }
    return value->get<bool>();
  }

  template <class Enum>
  Enum Named(const char* key, std::optional<Enum> (*fromName)(std::string_view)) {
    const std::string name = Text(key);
    // Tests the whole entry, not just this field: once something earlier has failed, the name is
    // not looked up and the enum's zero value fills the place.
    if (!good_) return Enum{};
    if (auto value = fromName(name)) return *value;
    Fail(fmt::format("unknown {0} '{1}'", key, name));
    return Enum{};
  }

 private:
  // Treats an explicit null like a missing key. The returned pointer leads into the entry and is
  // valid only as long as that is.
  const Json* Find(const char* key, bool required) {
    if (!entry_.is_object()) return nullptr;
    auto found = entry_.find(key);
    if (found == entry_.end() || found->is_null()) {
      if (required) Fail(fmt::format("\"{0}\" is missing", key));
      return nullptr;
    }
    return &*found;
  }

  const Json& entry_;
  std::string where_;
  ContentLoadReport& report_;
  bool good_ = true;
};

std::optional<FishModel> ReadFish(const Json& entry, int index, ContentLoadReport& report) {
  EntryReader read(entry, fmt::format("entry {0}", index), report);
  FishModel fish;
  fish.id = read.Id();
  fish.fishLocation = read.Named<FishLocation>("fish_location", FishLocationFromName);
  fish.timeOfDay = read.Named<TimeOfDay>("time_of_day", TimeOfDayFromName);
  fish.rarity = read.Named<Rarity>("rarity", RarityFromName);
  fish.fishName = read.Text("fish_name");
  fish.fishSpriteFile = read.Text("fish_sprite");
  fish.smallestLength = read.Number("smallest_length", true);
  fish.biggestLength = read.Number("biggest_length", true);
  // Good() comes first because a failed length reads as 0: with a smallest of 20 and no biggest, 0
  // < 20 would add a second, misleading error. Equal lengths pass.
  if (read.Good() && fish.biggestLength < fish.smallestLength)
    read.Fail("\"biggest_length\" is below \"smallest_length\"");
  if (!read.Good()) return std::nullopt;
  return fish;
}

// Collects the triples that occur, then walks every location, time and rarity to find the gaps. It
// sees accepted entries only, so a fish dropped for a bad field can also show up here as a missing
// combination. The casts need enum values that run from 0 without holes.
void CheckEveryCombination(const std::vector<FishModel>& fishes, ContentLoadReport& report) {
  std::set<std::tuple<FishLocation, TimeOfDay, Rarity>> present;
  for (const FishModel& fish : fishes) present.emplace(fish.fishLocation, fish.timeOfDay, fish.rarity);
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        auto key = std::tuple(static_cast<FishLocation>(location), static_cast<TimeOfDay>(time),
                              static_cast<Rarity>(rarity));
        if (present.contains(key)) continue;
        AddError(report, fmt::format("no {0} fish for {1} at {2}", RARITY_NAMES[rarity],
                                     TimeOfDayName(std::get<1>(key)), FishLocationName(std::get<0>(key))));
      }
    }
  }
}

// Splits one entry in two: the PerkModel goes into the collection's array, the PerkContent with
// name key and icons into its map by id.
std::optional<std::pair<PerkModel, PerkContent>> ReadPerk(const Json& entry, int index, ContentLoadReport& report) {
  EntryReader read(entry, fmt::format("entry {0}", index), report);
  PerkModel perk;
  PerkContent content;
  perk.id = read.Id();
  content.nameKey = read.Text("name");
  perk.description = read.Text("description");
  content.iconFile = read.Text("icon");
  content.activeIconFile = read.Text("active_icon");
  perk.isAdsPerk = read.Flag("is_ads_perk");
  perk.gemCost = read.WholeNumber("gem_cost");
  perk.duration = read.Number("duration", true);
  perk.chanceOfGetting = read.WholeNumber("chance_of_getting");
  perk.instantGem = read.Number("instant_gem");
  perk.instantLevelUpCostTimesGold = read.Number("instant_level_up_cost_times_gold");
  perk.alpacaAttackMultiplier = read.Number("alpaca_attack_multiplier");
  perk.followerAttackMultiplier = read.Number("follower_attack_multiplier");
  perk.goldMultiplier = read.Number("gold_multiplier");
  perk.alpacaAttacksPerSecond = read.Number("alpaca_attacks_per_second");
  perk.idleGoldMultiplier = read.Number("idle_gold_multiplier");
  perk.bossFishesNoPullBack = read.Flag("boss_fishes_no_pull_back");
  perk.rareCatchChanceMultiplier = read.Number("rare_catch_chance_multiplier");
  // The reader only guarantees a value of at least 0; the upper limit is set here, with 100 itself
  // allowed.
  if (read.Good() && perk.chanceOfGetting > 100) read.Fail("\"chance_of_getting\" is above 100");
  if (!read.Good()) return std::nullopt;
  return std::pair(std::move(perk), std::move(content));
}

std::optional<FollowerModel> ReadFollower(const Json& entry, int index, ContentLoadReport& report) {
  EntryReader read(entry, fmt::format("entry {0}", index), report);
  FollowerModel follower;
  follower.id = read.Id();
  follower.localized_name = read.Text("localized_name");
  follower.spriteFile = read.Text("sprite");
  follower.inactiveSpriteFile = read.Text("inactive_sprite");
  const int32_t order = read.WholeNumber("unlock_order");
  // A missing order reads as 0 and is caught by this range test, as the minimum is 1. If the entry
  // is bad already, the range is not reported on top.
  if (read.Good() && (order < FollowerModel::MIN_UNLOCK_ORDER || order > FollowerModel::MAX_UNLOCK_ORDER)) {
    read.Fail(fmt::format("\"unlock_order\" must lie in {0}…{1}", FollowerModel::MIN_UNLOCK_ORDER,
                          FollowerModel::MAX_UNLOCK_ORDER));
  }
  follower.unlock_order = order;
  const auto skin = entry.is_object() ? entry.find("skin") : entry.end();
  if (!entry.is_object() || skin == entry.end() || !skin->is_object()) {
    read.Fail("\"skin\" must be an object of the seven parts");
  } else {
    for (size_t part = 0; part < FOLLOWER_SKIN_PARTS.size(); ++part) {
      const auto label = skin->find(std::string(FOLLOWER_SKIN_PARTS[part]));
      // The tests run from left to right: the part must exist before it is dereferenced and be a
      // string before get_ref, which throws on another type. SetLabel both stores the label and
      // tells whether it is known.
      if (label == skin->end() || !label->is_string() ||
          !follower.followerSkinModel.SetLabel(part, label->get_ref<const std::string&>())) {
        read.Fail(fmt::format("skin part \"{0}\" has no known label", FOLLOWER_SKIN_PARTS[part]));
      }
    }
  }
  if (!read.Good()) return std::nullopt;
  return follower;
}

// The screen reveals kind N once kind N − 1 is owned: ids must run 1, 2, 3, … in order.
void CheckUnlockSequence(const std::vector<FollowerModel>& followers, ContentLoadReport& report) {
  // Stops at the first break, since one dropped entry shifts all that follow. With ids 1, 2, 4 the
  // entry at index 2 should be 3 and is reported. The index counts accepted entries, not places in
  // the file.
  for (size_t i = 0; i < followers.size(); ++i) {
    if (followers[i].id != static_cast<int64_t>(i) + 1) {
      AddError(report, fmt::format("entry {0}: id {1} breaks the sequence 1, 2, 3, …", i, followers[i].id));
      return;
    }
  }
}

// Reads every entry of the list, leaving out bad ones and repeated ids.
template <class Entry, class Read>
std::vector<Entry> ReadAll(const Json& list, ContentLoadReport& report, Read read) {
  std::vector<Entry> entries;
  std::set<int64_t> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    auto entry = read(list[i], static_cast<int>(i), report);
    if (!entry) continue;
    const int64_t id = [&] {
      // Perks arrive as a pair with the model first, fish and followers as the model itself; the
      // branch is chosen at compile time.
      if constexpr (requires { entry->first.id; }) {
        return entry->first.id;
      } else {
        return entry->id;
      }
    }();
    // The first entry with an id wins. A bad entry was skipped above, so it does not use up its
    // id.
    if (!ids.insert(id).second) {
      AddError(report, fmt::format("entry {0}: id {1} is already used", i, id));
      continue;
    }
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

ContentLoadReport LoadFishCollection(const std::filesystem::path& path, FishCollection& collection) {
  ContentLoadReport report{path, 0, {}};
  std::vector<FishModel> fishes;
  if (auto list = ReadEntries(report, "fishes")) {
    fishes = ReadAll<FishModel>(*list, report, ReadFish);
    // Runs only when the list was read; otherwise an unreadable file would also report every
    // combination as missing.
    CheckEveryCombination(fishes, report);
  }
  // Counted before the move below empties the vector.
  report.entriesRead = static_cast<int>(fishes.size());
  collection.SetArray(std::move(fishes));
  return report;
}

ContentLoadReport LoadPerkCollection(const std::filesystem::path& path, PerkCollection& collection) {
  ContentLoadReport report{path, 0, {}};
  std::vector<PerkModel> perks;
  // emplace keeps an existing element, so content left from an earlier load would win over the new
  // one for the same id.
  collection.content.clear();
  if (auto list = ReadEntries(report, "perks")) {
    int adsChance = 0;
    for (auto& [perk, content] : ReadAll<std::pair<PerkModel, PerkContent>>(*list, report, ReadPerk)) {
      if (perk.isAdsPerk) adsChance += perk.chanceOfGetting;
      // The id is read here, before the perk is moved away on the next line.
      collection.content.emplace(perk.id, std::move(content));
      perks.push_back(std::move(perk));
    }
    // Only accepted ad perks count: with chances 40, 35 and 25, dropping the last one gives 75 and
    // this error as well.
    if (adsChance != 100) AddError(report, fmt::format("the ad perks' chances add up to {0}, not 100", adsChance));
  }
  report.entriesRead = static_cast<int>(perks.size());
  collection.SetArray(std::move(perks));
  return report;
}

ContentLoadReport LoadFollowerCollection(const std::filesystem::path& path, FollowerCollection& collection) {
  ContentLoadReport report{path, 0, {}};
  std::vector<FollowerModel> followers;
  if (auto list = ReadEntries(report, "followers")) {
    followers = ReadAll<FollowerModel>(*list, report, ReadFollower);
    // Reports a gap but leaves the list as it is.
    CheckUnlockSequence(followers, report);
  }
  report.entriesRead = static_cast<int>(followers.size());
  collection.SetArray(std::move(followers));
  return report;
}

// Only joins the path; whether the file exists shows when the loader opens it.
std::filesystem::path FollowerCataloguePath(const std::filesystem::path& assetRoot) {
  return assetRoot / "content" / "followers.json";
}

std::filesystem::path FishCataloguePath(const std::filesystem::path& assetRoot) {
  return assetRoot / "content" / "fish.json";
}

std::filesystem::path PerkCataloguePath(const std::filesystem::path& assetRoot) {
  return assetRoot / "content" / "perks.json";
}

}  // namespace driftline
