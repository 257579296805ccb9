#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/UserModel.h"
#include "device/BackupFolder.h"

namespace driftline {

// Rotating copies of the progression record in <data folder>/backups, named
// record-<UTC time>.json (0600, written whole or not at all); the newest ten stay.
class RecordBackups {
 public:
  static constexpr std::size_t KEEP = 10;
  static constexpr const char* FOLDER_NAME = "backups";
  // Far above any real record; a larger file is not read.
  static constexpr std::size_t MAX_RECORD_BYTES = 16u << 20;

  explicit RecordBackups(const std::filesystem::path& dataFolder);

  // Writes a copy of the record's text; returns the file (valid until the next copy), or
  // empty after logging why. A steady copy allocates nothing.
  const std::string& Write(std::string_view recordText);
  const std::string& LastError() const { return lastError_; }

  struct Found {
    UserModel record;
    std::string text;
    std::filesystem::path file;
  };
  // The newest copy that the record reader reads; copies that do not read are skipped
  // with a warning and left where they are.
  std::optional<Found> NewestReadable() const;

  // The record in `text`, or nullopt with `error` saying why it does not read.
  static std::optional<UserModel> TryRead(std::string_view text, std::string& error);

 private:
  device::BackupFolder folder_;
  std::string lastError_;
};

}  // namespace driftline
