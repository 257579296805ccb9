/*
 * Prepares the folder for a run's data and ties what goes with it to the PlayerData object: the
 * log sink of the player's own folder or the holder of a temporary one.
 */
#include "PlayerData.h"

#include "device/DataFolder.h"
#include "engine/runtime/Log.h"

std::optional<PlayerData> PlayerData::Own(const std::filesystem::path& folder, std::string* error) {
  std::string reason;
  if (!device::EnsureDataFolder(folder, &reason)) {
    if (error != nullptr) *error = "cannot use the data folder " + folder.string() + ": " + reason;
    return std::nullopt;
  }
  PlayerData data;
  data.folder_ = folder;
  // The player's own runs keep a log beside their data, for reports of what went wrong.
  data.log_ = std::make_shared<engine::FileLogSink>(folder / "driftline.log");
  engine::Log::AddSink(data.log_);
  return data;
}

std::optional<PlayerData> PlayerData::Temporary(std::string* error) {
  std::optional<TemporaryFolder> made = TemporaryFolder::Make("driftline-player-", error);
  if (!made) return std::nullopt;
  PlayerData data;
  data.folder_ = made->Path();
  data.temporary_.emplace(std::move(*made));
  return data;
}

PlayerData::~PlayerData() {
  // Moving a PlayerData leaves log_ null in the source, so only the final holder removes the sink.
  if (log_) engine::Log::RemoveSink(log_);
}
