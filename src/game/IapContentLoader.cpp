/*
 * Reads the shop's pack catalogue from JSON into an IapCollection. LoadIapCollection empties the
 * collection, reads and parses the file, passes each entry to ReadPack for checking and keeps the
 * good ones in file order. Problems go both to the log and into the returned report, and every
 * path ends with Init on the collection.
 */
#include "game/IapContentLoader.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "device/AtomicFile.h"
#include "engine/runtime/Log.h"
#include "store/IapCollection.h"

namespace driftline {
namespace {

using Json = nlohmann::json;

// 1 << 20 is 1,048,576 bytes, the size limit passed to the file read.
constexpr std::size_t MAX_CATALOGUE_BYTES = 1 << 20;

// On failure it returns false with the reason in why, and pack may be half filled, so the caller
// must drop it.
bool ReadPack(const Json& entry, IapModel& pack, std::string& why) {
  if (!entry.is_object()) return why = "not an object", false;
  // Unknown fields reject the entry, so a misspelt key is reported instead of passing unnoticed.
  for (const auto& [key, value] : entry.items()) {
    if (key != "id" && key != "gem" && key != "discount" && key != "is_remove_ads") {
      return why = fmt::format("unknown field '{}'", key), false;
    }
  }
  const auto id = entry.find("id");
  if (id == entry.end() || !id->is_string() || id->get<std::string>().empty()) return why = "no id", false;
  pack.id = id->get<std::string>();
  // The bounds are checked on the 64-bit value before the cast: a discount of 99 passes, 100 does
  // not, and a gem count too big for 32 bits is refused rather than cut short.
  for (auto [key, field] : {std::pair{"gem", &pack.gem}, std::pair{"discount", &pack.discount}}) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > (key == std::string_view("gem") ? std::numeric_limits<std::int32_t>::max() : 99)) {
      return why = fmt::format("'{}' must be a whole number ({})", key,
                               key == std::string_view("gem") ? "0 or more" : "0 to 99"),
             false;
    }
    *field = static_cast<std::int32_t>(it->get<std::int64_t>());
  }
  const auto removeAds = entry.find("is_remove_ads");
  if (removeAds == entry.end() || !removeAds->is_boolean()) return why = "'is_remove_ads' must be true or false", false;
  pack.isRemoveAds = removeAds->get<bool>();
  return true;
}

}  // namespace

std::filesystem::path IapCataloguePath(const std::filesystem::path& assetRoot) {
  return assetRoot / "content" / "iap.json";
}

ContentLoadReport LoadIapCollection(const std::filesystem::path& path, IapCollection& collection) {
  ContentLoadReport report;
  report.path = path;
  auto fail = [&](std::string error) {
    engine::Log::Error(error);
    report.errors.push_back(std::move(error));
  };
  const std::string name = path.filename().string();
  std::string text;
  std::string error;
  collection.iapModels.clear();
  // Parsing runs without exceptions: bad JSON gives a discarded value, which is no object and so
  // ends in the branch below.
  const Json json = device::ReadFileText(path, MAX_CATALOGUE_BYTES, text, error) ? Json::parse(text, nullptr, false)
                                                                                 : Json(Json::value_t::discarded);
  if (!error.empty()) fail(fmt::format("{}: {}", name, error));
  if (!json.is_object() || !json.contains("packs") || !json["packs"].is_array()) {
    // A failed read has already been reported, so it is not reported twice.
    if (error.empty()) fail(fmt::format("{}: not a catalogue of packs", name));
    collection.Init();
    return report;
  }
  // Only entries that passed ReadPack enter their id here, so a bad entry does not block a later
  // good one with the same id.
  std::set<std::string> ids;
  for (std::size_t i = 0; i < json["packs"].size(); ++i) {
    IapModel pack;
    std::string why;
    if (!ReadPack(json["packs"][i], pack, why)) {
      fail(fmt::format("{}: entry {}: {}", name, i, why));
    } else if (!ids.insert(pack.id).second) {
      fail(fmt::format("{}: entry {}: repeated id '{}'", name, i, pack.id));
    } else {
      collection.iapModels.push_back(std::move(pack));
    }
  }
  report.entriesRead = static_cast<int>(collection.iapModels.size());
  collection.Init();
  return report;
}

}  // namespace driftline
