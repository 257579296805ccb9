#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace driftline {

class FishCollection;
class FollowerCollection;
class PerkCollection;

// What one catalogue load found. Every problem is also in the log, as an error.
struct ContentLoadReport {
  std::filesystem::path path;
  int entriesRead = 0;  // entries that made it into the catalogue
  std::vector<std::string> errors;  // "fish.json: entry 3: unknown rarity 'Mythic'"

  bool Ok() const { return errors.empty(); }
};

// The content loaders read the authored catalogues in assets/content at start. A file that
// cannot be read or parsed leaves the catalogue empty; an entry with a missing or bad field,
// or a duplicate id, is left out; checks across entries (every area × time of day ×
// rarity has a species; the ad perks' chances add up to 100) are reported without dropping
// anything. None of them throws. The catalogues are given their entries with SetArray; the
// index is built later by their Init, as start-up does.
//
// fish.json:  {"fishes": [{"id", "fish_location", "time_of_day", "rarity", "fish_name",
//              "fish_sprite", "smallest_length", "biggest_length"}, …]}
//   fish_location, time_of_day and rarity by name ("PacificOcean", "Night", "Rare").
// perks.json: {"perks": [{"id", "name", "description", "is_ads_perk", "gem_cost",
//              "duration", "chance_of_getting", "icon", "active_icon", "instant_gem",
//              "instant_level_up_cost_times_gold", "alpaca_attack_multiplier",
//              "follower_attack_multiplier", "gold_multiplier", "alpaca_attacks_per_second",
//              "idle_gold_multiplier", "boss_fishes_no_pull_back",
//              "rare_catch_chance_multiplier"}, …]}
//   Effect fields left out are 0 / false.
// followers.json: {"followers": [{"id", "localized_name", "unlock_order", "sprite",
//              "inactive_sprite", "skin": {"body", "ear_r", "ear_l", "tail", "bow", "eyes",
//              "hair"}}, …]}
//   ids run 1, 2, 3, … in unlock sequence; unlock_order 1…5000; skin parts by label name.
ContentLoadReport LoadFishCollection(const std::filesystem::path& path, FishCollection& collection);
ContentLoadReport LoadPerkCollection(const std::filesystem::path& path, PerkCollection& collection);
ContentLoadReport LoadFollowerCollection(const std::filesystem::path& path, FollowerCollection& collection);

// The shipped catalogue files under an asset root.
std::filesystem::path FishCataloguePath(const std::filesystem::path& assetRoot);
std::filesystem::path PerkCataloguePath(const std::filesystem::path& assetRoot);
std::filesystem::path FollowerCataloguePath(const std::filesystem::path& assetRoot);

}  // namespace driftline
