#include "core/RecordBackups.h"

#include <fmt/format.h>

#include <exception>

#include "device/AtomicFile.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace driftline {

RecordBackups::RecordBackups(const std::filesystem::path& dataFolder)
    : folder_(dataFolder / FOLDER_NAME, "record-", ".json", KEEP) {}

const std::string& RecordBackups::Write(std::string_view recordText) {
  std::string error;
  const std::string& file = folder_.Write(engine::Clock::Current().UtcNow(), recordText, error);
  if (file.empty()) {
    // Said once per reason: a folder that stays read-only would fill the log otherwise.
    if (error != lastError_) engine::Log::Error(fmt::format("The record could not be backed up: {}", error));
    lastError_ = std::move(error);
    return file;
  }
  lastError_.clear();
  return file;
}

std::optional<RecordBackups::Found> RecordBackups::NewestReadable() const {
  for (const std::filesystem::path& file : folder_.NewestFirst()) {
    std::string text;
    std::string error;
    if (device::ReadFileText(file, MAX_RECORD_BYTES, text, error)) {
      if (std::optional<UserModel> record = TryRead(text, error))
        return Found{std::move(*record), std::move(text), file};
    }
    engine::Log::Warning(fmt::format("Backup {} is skipped: {}", file.string(), error));
  }
  return std::nullopt;
}

std::optional<UserModel> RecordBackups::TryRead(std::string_view text, std::string& error) {
  // Whatever the JSON library throws is a text that does not read, never the end of the game.
  try {
    return UserModel::FromJsonText(text);
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  return std::nullopt;
}

}  // namespace driftline
