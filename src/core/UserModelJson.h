#pragma once
#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace driftline {

class UserModel;

// The one JSON form of the progression record, stored locally under "user" and exchanged
// with the server. Readers take the keys they know, ignore others, and leave a missing
// key (or a null) at its initial value.
class UserModelJson {
 public:
  static constexpr std::array<std::string_view, 20> KEYS{
      "id",          "name",          "gold_str",  "gem_str",
      "level",       "stage",         "total_reborn_game_stage",
      "last_reborn_game_stage",       "unlocked_stage",
      "can_skip_ads", "save_id",      "last_watch_ads_for_gem_time",
      "watch_ads_for_gem_count",      "updated_at", "user_followers",
      "user_fishes", "fishing_rod_level", "receipts", "user_perks",
      "user_identities"};

  // Run the record's write hook first, so updated_at and save_id are stamped.
  static nlohmann::ordered_json Write(UserModel& user);
  static std::string WriteText(UserModel& user);

  // Run the record's read hook. Throw RecordReadError and build nothing when the form is
  // not a JSON object, a known key has the wrong type, or the read hook rejects it.
  static UserModel Read(const nlohmann::ordered_json& json);
  static UserModel ReadText(std::string_view text);

  UserModelJson() = delete;
};

}  // namespace driftline
