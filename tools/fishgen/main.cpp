// fishgen: writes fish sprites from the parametric painter (scenery/FishArt).
//
//   fishgen [--out DIR] [NAME:LOCATION:RARITY[:SEED] ...]
//   fishgen [--out DIR] --catalogue assets/content/fish.json
//
// LOCATION is 0..4 or pacific|nile|swamp|japan|arctic, RARITY 0..4 or
// common|uncommon|rare|epic|legendary. SEED defaults to a hash of NAME, so a name always
// draws the same fish. Without entries it writes the default set: every location, day and
// night, every rarity (50 sprites named like pacific_day_rare). With --catalogue it paints
// every species of the fish catalogue under the file name of its `fish_sprite`, seeded by
// that name, from its `fish_location` and `rarity`.

#include "scenery/FishArt.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::array<const char*, 5> LOCATION_NAMES = {"pacific", "nile", "swamp", "japan", "arctic"};
const std::array<const char*, 5> RARITY_NAMES = {"common", "uncommon", "rare", "epic", "legendary"};

struct Entry {
  std::string name;
  int location = 0;
  int rarity = 0;
  uint32_t seed = 0;
};

uint32_t NameSeed(const std::string& name) {  // FNV-1a
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

std::optional<int> IndexOf(const std::string& text, const std::array<const char*, 5>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (text == names[i] || text == std::to_string(i)) return int(i);
  }
  return std::nullopt;
}

// The name becomes a file name: keep it to a safe set of characters.
bool SafeName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<Entry> ParseEntry(const std::string& arg) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t pos; (pos = arg.find(':', start)) != std::string::npos; start = pos + 1) {
    parts.push_back(arg.substr(start, pos - start));
  }
  parts.push_back(arg.substr(start));
  if (parts.size() < 3 || parts.size() > 4 || !SafeName(parts[0])) return std::nullopt;
  auto location = IndexOf(parts[1], LOCATION_NAMES);
  auto rarity = IndexOf(parts[2], RARITY_NAMES);
  if (!location || !rarity) return std::nullopt;
  Entry e{parts[0], *location, *rarity, NameSeed(parts[0])};
  if (parts.size() == 4) {
    try {
      e.seed = uint32_t(std::stoul(parts[3]));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return e;
}

std::vector<Entry> DefaultSet() {
  std::vector<Entry> set;
  for (int loc = 0; loc < 5; ++loc) {
    for (const char* time : {"day", "night"}) {
      for (int rarity = 0; rarity < 5; ++rarity) {
        std::string name = std::string(LOCATION_NAMES[size_t(loc)]) + "_" + time + "_" + RARITY_NAMES[size_t(rarity)];
        set.push_back({name, loc, rarity, NameSeed(name)});
      }
    }
  }
  return set;
}

// Species of the catalogue; a record that names an unknown area or rarity, or a sprite whose
// file name is not a plain name, is reported and stops the run.
std::optional<std::vector<Entry>> CatalogueSet(const std::filesystem::path& file) {
  static const std::array<const char*, 5> AREAS = {"PacificOcean", "NileRiver", "Swamp", "SeaOfJapan", "Arctic"};
  static const std::array<const char*, 5> RARITIES = {"Common", "Uncommon", "Rare", "Epic", "Lengendary"};
  std::ifstream in(file);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("fishes") || !doc["fishes"].is_array()) {
    std::fprintf(stderr, "fishgen: %s is not a fish catalogue\n", file.c_str());
    return std::nullopt;
  }
  std::vector<Entry> set;
  for (const auto& fish : doc["fishes"]) {
    std::string sprite = fish.value("fish_sprite", "");
    std::string name = std::filesystem::path(sprite).stem().string();
    std::string rarity = fish.value("rarity", "");
    if (rarity == "Legendary") rarity = "Lengendary";
    auto location = IndexOf(fish.value("fish_location", ""), AREAS);
    auto rank = IndexOf(rarity, RARITIES);
    if (!SafeName(name) || !location || !rank) {
      std::fprintf(stderr, "fishgen: cannot paint catalogue entry %s\n", fish.dump().c_str());
      return std::nullopt;
    }
    set.push_back({name, *location, *rank, NameSeed(name)});
  }
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = "assets/sprites/fish";
  std::vector<Entry> entries;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--catalogue" && i + 1 < argc) {
      auto set = CatalogueSet(argv[++i]);
      if (!set) return 1;
      entries.insert(entries.end(), set->begin(), set->end());
    } else if (auto entry = ParseEntry(arg)) {
      entries.push_back(*entry);
    } else {
      std::fprintf(stderr, "fishgen: bad entry '%s' (want NAME:LOCATION:RARITY[:SEED])\n", arg.c_str());
      return 2;
    }
  }
  if (entries.empty()) entries = DefaultSet();
  std::filesystem::create_directories(outDir);
  for (const Entry& e : entries) {
    auto path = outDir / (e.name + ".svg");
    std::ofstream out(path, std::ios::binary);
    out << driftline::FishArt::Svg(driftline::FishArt::ParamsFor(e.location, e.rarity, e.seed));
    if (!out) {
      std::fprintf(stderr, "fishgen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("fishgen: wrote %zu fish to %s\n", entries.size(), outDir.c_str());
  return 0;
}
