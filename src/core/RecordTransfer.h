#pragma once
#include <filesystem>
#include <string>

namespace driftline {

// What an export or import did, in words for the player.
struct TransferResult {
  bool ok = false;
  std::string message;
};

// Moves the progression record between a player's data folder and a file of its own.
class RecordTransfer {
 public:
  // Writes the stored record, once it reads, to `file` (0600, whole or not at all).
  static TransferResult Export(const std::filesystem::path& dataFolder, const std::filesystem::path& file);
  // Reads `file` through the record reader, backs the current record up, then stores the
  // file's record. A file that does not read, or a backup that fails, changes nothing.
  static TransferResult Import(const std::filesystem::path& dataFolder, const std::filesystem::path& file);
};

}  // namespace driftline
