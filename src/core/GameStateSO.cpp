/*
 * Derives the current fish, area and time of day from the record's game stage and the clock, and
 * compares the app's version with the one the server requires. SetEnvironment and InitStageStats
 * read the record through playerPrefSO, so it must be set before either runs. Neither changes the
 * record, and a new stage shows here only once they are called again.
 */
#include "core/GameStateSO.h"

#include <charconv>

#include <fmt/format.h>

#include "core/FishCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace driftline {

void GameStateSO::SetFishCurrentHp(const BigDouble& value) {
  // Overkill ends at exactly zero, which GameScene tests for by equality to tell that the fish is
  // already caught.
  fishCurrentHp_ = value < BigDouble::Zero ? BigDouble::Zero : value;
}

void GameStateSO::InitStageStats() {
  const UserModel& user = playerPrefSO->userModel;
  isBossStage = user.IsBossStage();
  fishFullHp = FishCollection::GetFishFullHp(user.GameStage(), isBossStage);
  fishCurrentHp_ = isBossStage ? fishFullHp * BigDouble(0.5) : fishFullHp;
}

void GameStateSO::SetEnvironment() {
  // With five areas, stage 57 gives 5 % 5 = 0, the first area again; stage -25 gives -2, which
  // becomes 3.
  const int area = (playerPrefSO->userModel.GameStage() / 10) % FISH_LOCATION_COUNT;
  // A stage below 0 (a damaged record) still lands on an area.
  currentFishLocation = static_cast<FishLocation>(area < 0 ? area + FISH_LOCATION_COUNT : area);
  currentTimeOfDay = TimeOfDayAt(engine::Clock::Current().Now());
}

std::optional<GameStateSO::Version> GameStateSO::ParseVersion(std::string_view text) {
  int parts[4] = {0, 0, -1, -1};
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Stops at a fifth component and at an empty one, as in "1..2", "1." or an empty text.
    if (count == 4 || part.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops quietly at the first character that is no digit, so the end check is what
    // rejects "3b".
    if (error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
    parts[count++] = value;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count < 2) return std::nullopt;
  return Version{parts[0], parts[1], parts[2], parts[3]};
}

bool GameStateSO::CheckVersionIsUpToDate() const {
  if (!serverRequiredVersion.has_value()) return true;
  const auto required = ParseVersion(*serverRequiredVersion);
  const auto own = ParseVersion(appVersion);
  if (!required || !own) {
    engine::Log::Warning(fmt::format("Version {0} or required version {1} cannot be read; taken as up to date",
                                     appVersion, *serverRequiredVersion));
    return true;
  }
  // Compares numbers from major down to revision, so 1.10 is above 1.9.
  return *own >= *required;
}

void GameStateSO::ResetState() {
  isPreloaded = false;
  serverRequiredVersion.reset();
  tempServerUserModel.reset();
  currentServerEnv = ServerEnvEnum::Production;
}

}  // namespace driftline
