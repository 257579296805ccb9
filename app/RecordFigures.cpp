/*
 * Loads a player's profile without running the game and reduces it to a few figures, printed one
 * to a line. ReadRecordFigures builds the game's assets over the data folder, copies the figures
 * out and drops the assets on return, so the result does not depend on them.
 */
#include "RecordFigures.h"

#include <fmt/format.h>

#include <ostream>

#include "core/PlayerPrefSO.h"
#include "game/Assets.h"

std::optional<RecordFigures> ReadRecordFigures(const std::filesystem::path& dataFolder,
                                               const std::filesystem::path& assetsFolder, std::string* error) {
  std::error_code failed;
  // Checked before the assets are built on the folder. With the error code argument a failed
  // lookup counts as no file instead of throwing.
  if (!std::filesystem::is_regular_file(dataFolder / "preferences.db", failed)) {
    if (error != nullptr) *error = "no player's data in " + dataFolder.string() + " (no preferences.db)";
    return std::nullopt;
  }
  driftline::Assets assets(dataFolder, assetsFolder);
  assets.fishCollection.Init();
  assets.perkCollection.Init();
  assets.playerPrefSO.ResetState();

  RecordFigures figures;
  const driftline::UserModel& user = assets.playerPrefSO.userModel;
  // Adds up the catches, while species counts the entries: 3 of one fish and 2 of another give 5
  // and 2.
  for (const auto& [id, fish] : user.UserFishes()) figures.fishTotal += fish.number_collected;
  figures.species = user.UserFishes().Size();
  figures.stage = user.stage;
  figures.unlockedStage = user.unlocked_stage;
  figures.rebornStages = user.total_reborn_game_stage;
  figures.gold = user.gold.ToGameNotation();
  figures.language = assets.playerPrefSO.Language();
  // Counted after ResetState, so that a record set aside by this very load is included.
  figures.setAside = assets.preferences.KeysStartingWith(driftline::PlayerPrefSO::UNREADABLE_USER_KEY_PREFIX).size();
  figures.stored = assets.preferences.IsPersistent();
  return figures;
}

void PrintRecordFigures(std::ostream& out, const RecordFigures& figures) {
  out << fmt::format("fish_total: {}\n", figures.fishTotal);
  out << fmt::format("species: {}\n", figures.species);
  out << fmt::format("stage: {}\n", figures.stage);
  out << fmt::format("unlocked_stage: {}\n", figures.unlockedStage);
  out << fmt::format("total_reborn_game_stage: {}\n", figures.rebornStages);
  out << fmt::format("gold: {}\n", figures.gold);
  out << fmt::format("language: {}\n", figures.language);
  out << fmt::format("set_aside: {}\n", figures.setAside);
  // A no carries its reason on the same line, so a parser must not expect a bare word.
  out << fmt::format("stored: {}\n", figures.stored ? "yes" : "no (the preference file could not be used)");
}
