#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/FishLocation.h"
#include "core/ServerEnvEnum.h"
#include "core/TimeOfDay.h"
#include "core/UserModel.h"
#include "primitives/BigDouble.h"

namespace driftline {

class PlayerPrefSO;

// The state of the running game that other parts read: the current fish, the area and time
// of day, and what the start-up chain learns from the server. Reset at every app start.
class GameStateSO {
 public:
  static constexpr int MAX_LEVEL = 4000;
  static constexpr int MAX_FISHING_ROD_LEVEL = 4000;
  static constexpr int BASE_REBORN_ENABLED_STAGE = 99;
  static constexpr int WATCH_ADS_FOR_GEM_REWARD = 10;
  static constexpr int WATCH_ADS_FOR_GEM_DAILY_LIMIT = 10;
  static constexpr std::string_view DEFAULT_DOWNLOAD_URL = "https://driftline.example/download";

  // The page where a newer app can be downloaded; a setting (the composition overrides it
  // from the settings file).
  std::string DOWNLOAD_URL{DEFAULT_DOWNLOAD_URL};
  // The app's own version, major.minor[.build[.revision]].
  std::string appVersion = DRIFTLINE_VERSION;

  PlayerPrefSO* playerPrefSO = nullptr;  // not owned
  ServerEnvEnum currentServerEnv = ServerEnvEnum::Production;
  std::optional<std::string> serverRequiredVersion;  // lowest version the server accepts
  std::optional<UserModel> tempServerUserModel;  // the record downloaded from the server
  FishLocation currentFishLocation = FishLocation::PacificOcean;
  TimeOfDay currentTimeOfDay = TimeOfDay::Day;
  bool isBossStage = false;
  BigDouble fishFullHp;
  bool isPreloaded = false;  // the start-up chain finished

  // Hit points left on the current fish; never below 0.
  const BigDouble& FishCurrentHp() const { return fishCurrentHp_; }
  void SetFishCurrentHp(const BigDouble& value);

  ServerEnvEnum CurrentServerEnv() const { return currentServerEnv; }

  // Sets up the current fish from the record's stage: a boss has three times the hit
  // points and starts half reeled in.
  void InitStageStats();
  // The area from the game stage (a new one every ten, five in turn) and the time of day
  // from the local clock.
  void SetEnvironment();
  // Whether the app's version is at least the one the server requires (true while the
  // server has not said). A text that is not a version is logged and counts as up to date:
  // a malformed answer must not lock the player out.
  bool CheckVersionIsUpToDate() const;
  // Not preloaded, no required version, no server record, the production server.
  void ResetState();

  // Reads 2 to 4 dot-separated non-negative integers; a missing component is -1, lower
  // than 0, so 1.2 < 1.2.0. nullopt for anything else.
  struct Version {
    int major = 0, minor = 0, build = -1, revision = -1;
    friend auto operator<=>(const Version&, const Version&) = default;
  };
  static std::optional<Version> ParseVersion(std::string_view text);

 private:
  BigDouble fishCurrentHp_;
};

}  // namespace driftline
