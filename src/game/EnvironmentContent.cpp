/*
 * Turns environments.json into EnvironmentContent values and gathers the problems found in a
 * ContentLoadReport. LoadEnvironmentContent parses the text and hands each list entry to
 * ReadEnvironment, which calls ReadBackdrop for each kind of scenery; both read through a Fields
 * object that stops at its first error. A bad backdrop costs just that backdrop, while a bad field
 * of the environment itself costs the whole entry. CheckEveryCombination runs last, on what was
 * kept, so a dropped entry can also be reported as a missing combination.
 */
#include "game/EnvironmentContent.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace driftline {

namespace {

using Json = nlohmann::json;
using BackdropType = EnvironmentCollection::BackdropType;

void AddError(ContentLoadReport& report, std::string message) {
  // The log line comes first because the next statement moves message away.
  engine::Log::Error(fmt::format("Content {0}: {1}", report.path.filename().string(), message));
  report.errors.push_back(std::move(message));
}

// Reads one object's fields; the first bad one is reported and makes the whole entry bad.
class Fields {
 public:
  // Keeps references to entry and report, so both must outlive this object; where is the prefix of
  // its messages, such as "entry 2: backdrop 0".
  Fields(const Json& entry, std::string where, ContentLoadReport& report)
      : entry_(entry), where_(std::move(where)), report_(report) {
    if (!entry_.is_object()) Fail("not an object");
  }

  bool Good() const { return good_; }
  void Fail(std::string_view problem) {
    if (good_) AddError(report_, fmt::format("{0}: {1}", where_, problem));
    good_ = false;
  }

  std::string Text(const char* key) {
    const Json* value = Find(key);
    if (value == nullptr) return {};
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
      Fail(fmt::format("\"{0}\" must be a text that is not empty", key));
      return {};
    }
    return value->get<std::string>();
  }

  float Number(const char* key) {
    const Json* value = Find(key);
    if (value == nullptr) return 0;
    if (!value->is_number() || !std::isfinite(value->get<double>()) || std::abs(value->get<double>()) > 1000) {
      Fail(fmt::format("\"{0}\" must be a number between -1000 and 1000", key));
      return 0;
    }
    return value->get<float>();
  }

  // The pointer leads into the parsed document and is valid just as long as that is. A null result
  // means this object is bad.
  const Json* List(const char* key) {
    const Json* value = Find(key);
    if (value != nullptr && (!value->is_array() || value->empty())) {
      Fail(fmt::format("\"{0}\" must be a list that is not empty", key));
      return nullptr;
    }
    return value;
  }

  const std::string& Where() const { return where_; }

 private:
  // After a failure this returns null without looking, and the getters then give an empty text, 0
  // or null. A caller can so read several fields in a row and test Good() once at the end. An
  // explicit JSON null counts as missing.
  const Json* Find(const char* key) {
    if (!good_) return nullptr;
    auto found = entry_.find(key);
    if (found == entry_.end() || found->is_null()) {
      Fail(fmt::format("\"{0}\" is missing", key));
      return nullptr;
    }
    return &*found;
  }

  const Json& entry_;
  std::string where_;
  ContentLoadReport& report_;
  bool good_ = true;
};

std::optional<BackdropType> BackdropTypeFromName(std::string_view name) {
  if (name == "Cloud") return BackdropType::Cloud;
  if (name == "Wave") return BackdropType::Wave;
  return std::nullopt;
}

std::optional<BackdropContent> ReadBackdrop(const Json& entry, const std::string& where, ContentLoadReport& report) {
  Fields read(entry, where, report);
  BackdropContent backdrop;
  std::string type = read.Text("backdrop_type");
  if (!read.Good()) return std::nullopt;
  if (auto known = BackdropTypeFromName(type)) {
    backdrop.backdropType = *known;
  } else {
    read.Fail(fmt::format("unknown backdrop_type '{0}'", type));
    return std::nullopt;
  }
  if (const Json* templates = read.List("templates")) {
    for (std::size_t i = 0; i < templates->size() && read.Good(); ++i) {
      Fields piece((*templates)[i], fmt::format("{0}: template {1}", where, i), report);
      BackdropPieceContent content{piece.Text("sprite"), piece.Number("moving_rate")};
      if (piece.Good() && content.movingRate <= 0) piece.Fail("\"moving_rate\" must be above 0");
      // The piece has already reported its own fault with its index; failing read as well ends the
      // loop and drops the whole backdrop.
      if (!piece.Good()) read.Fail("a template is bad");
      backdrop.templates.push_back(std::move(content));
    }
  }
  backdrop.backdropDistance = read.Number("backdrop_distance");
  backdrop.distanceSpread = read.Number("distance_spread");
  backdrop.randomMinHeight = read.Number("random_min_height");
  backdrop.randomMaxHeight = read.Number("random_max_height");
  if (read.Good() && backdrop.backdropDistance <= 0) read.Fail("\"backdrop_distance\" must be above 0");
  // With a distance of 5, a spread of 4.9 passes and a spread of 5 does not.
  if (read.Good() && (backdrop.distanceSpread < 0 || backdrop.distanceSpread >= backdrop.backdropDistance))
    read.Fail("\"distance_spread\" must be at least 0 and below \"backdrop_distance\"");
  if (read.Good() && backdrop.randomMaxHeight < backdrop.randomMinHeight)
    read.Fail("\"random_max_height\" is below \"random_min_height\"");
  if (!read.Good()) return std::nullopt;
  return backdrop;
}

// An empty result means read is now bad, whether the field was missing or the name unknown, so the
// caller may go on reading and check later.
template <class Enum>
std::optional<Enum> NamedField(Fields& read, const char* key, std::optional<Enum> (*fromName)(std::string_view)) {
  std::string name = read.Text(key);
  if (!read.Good()) return std::nullopt;
  std::optional<Enum> value = fromName(name);
  if (!value) read.Fail(fmt::format("unknown {0} '{1}'", key, name));
  return value;
}

std::optional<EnvironmentContent> ReadEnvironment(const Json& entry, int index, ContentLoadReport& report) {
  Fields read(entry, fmt::format("entry {0}", index), report);
  EnvironmentContent environment;
  auto location = NamedField<FishLocation>(read, "fish_location", FishLocationFromName);
  auto time = NamedField<TimeOfDay>(read, "time_of_day", TimeOfDayFromName);
  environment.backgroundFile = read.Text("background");
  const Json* backdrops = read.List("backdrops");
  // List gives null just when read is bad, so past this line backdrops needs no null test of its
  // own.
  if (!read.Good() || !location || !time) return std::nullopt;
  environment.fishLocation = *location;
  environment.timeOfDay = *time;
  for (std::size_t i = 0; i < backdrops->size(); ++i) {
    // ReadBackdrop leaves read untouched, so the environment is kept even when each of its
    // backdrops is dropped and the vector stays empty.
    if (auto backdrop = ReadBackdrop((*backdrops)[i], fmt::format("{0}: backdrop {1}", read.Where(), i), report))
      environment.backdrops.push_back(std::move(*backdrop));
  }
  return environment;
}

void CheckEveryCombination(const std::vector<EnvironmentContent>& environments, ContentLoadReport& report) {
  std::set<std::pair<FishLocation, TimeOfDay>> seen;
  for (const EnvironmentContent& environment : environments) {
    // emplace refuses a pair that is already in the set. The later entry stays in the vector; this
    // function just reports.
    if (!seen.emplace(environment.fishLocation, environment.timeOfDay).second) {
      AddError(report, fmt::format("{0} at {1} is listed twice; the first is used",
                                   FishLocationName(environment.fishLocation), TimeOfDayName(environment.timeOfDay)));
    }
  }
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      // The casts need both enums to number their values from 0 without gaps.
      auto key = std::pair(static_cast<FishLocation>(location), static_cast<TimeOfDay>(time));
      if (seen.contains(key)) continue;
      AddError(report,
               fmt::format("no environment for {0} at {1}", FishLocationName(key.first), TimeOfDayName(key.second)));
    }
  }
}

}  // namespace

ContentLoadReport LoadEnvironmentContent(const std::filesystem::path& path, std::vector<EnvironmentContent>& out) {
  ContentLoadReport report{path, 0, {}};
  // Cleared before the file is opened, so a failed load leaves an empty list rather than old
  // entries.
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    AddError(report, "cannot open the file");
    return report;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, broken JSON gives a discarded value, which the test below turns into an
  // error.
  Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object() || !root.contains("environments") || !root["environments"].is_array()) {
    AddError(report, root.is_discarded() ? "not valid JSON" : "no \"environments\" list");
    return report;
  }
  const Json& list = root["environments"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (auto environment = ReadEnvironment(list[i], static_cast<int>(i), report))
      out.push_back(std::move(*environment));
  }
  CheckEveryCombination(out, report);
  // Counts the entries kept, not those listed: 12 listed with 2 dropped gives 10.
  report.entriesRead = static_cast<int>(out.size());
  return report;
}

std::filesystem::path EnvironmentCataloguePath(const std::filesystem::path& assetRoot) {
  return assetRoot / "content" / "environments.json";
}

}  // namespace driftline
