#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "TemporaryFolder.h"

namespace engine {
class LogSink;
}

// Where one run keeps the player's data: the player's own folder, made when missing, with
// the game's log beside the data; or a temporary player, removed when the run ends.
class PlayerData {
 public:
  // nullopt, with the reason in *error, when the folder cannot be used.
  static std::optional<PlayerData> Own(const std::filesystem::path& folder, std::string* error);
  static std::optional<PlayerData> Temporary(std::string* error);
  ~PlayerData();
  PlayerData(PlayerData&&) noexcept = default;
  PlayerData& operator=(PlayerData&&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  bool Temporary() const { return temporary_.has_value(); }

 private:
  PlayerData() = default;
  std::optional<TemporaryFolder> temporary_;
  std::filesystem::path folder_;
  std::shared_ptr<engine::LogSink> log_;
};
