#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// The figures of a player's record that tell whether progress was kept: crash tests compare
// them between starts (the fish total and the reborn stages never go back; the unlocked stage
// goes back only through a reborn, which adds it to the reborn stages).
struct RecordFigures {
  std::int64_t fishTotal = 0;  // every catch the record counts
  std::size_t species = 0;
  int stage = 0;
  int unlockedStage = 0;
  std::int64_t rebornStages = 0;  // total_reborn_game_stage: grows at every reborn
  std::string gold;
  std::string language;
  std::size_t setAside = 0;  // stored records that could not be read, kept aside
  bool stored = true;  // the preference file could be used (else in memory only)
};

// Reads the player's profile from the data folder as the game's start-up does: catalogues
// first, then the profile (an unreadable record is set aside there, as at every start).
// nullopt and *error when the folder holds no player's data.
std::optional<RecordFigures> ReadRecordFigures(const std::filesystem::path& dataFolder,
                                               const std::filesystem::path& assetsFolder, std::string* error);

// One "name: value" line per figure.
void PrintRecordFigures(std::ostream& out, const RecordFigures& figures);
