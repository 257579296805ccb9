#include "device/BackupFolder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "device/AtomicFile.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"

namespace device {

BackupFolder::BackupFolder(std::filesystem::path folder, std::string prefix, std::string suffix, std::size_t keep)
    : folder_(std::move(folder)), prefix_(std::move(prefix)), suffix_(std::move(suffix)), keep_(keep) {}

std::string BackupFolder::StampOf(const engine::DateTime& utc) {
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}.{:03}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(),
                     utc.Minute(), utc.Second(), utc.Millisecond());
}

std::string BackupFolder::StampAfterNewest(const engine::DateTime& utc) const {
  std::string stamp = StampOf(utc);
  const std::vector<std::filesystem::path> copies = NewestFirst();
  if (copies.empty()) return stamp;
  const std::string newest = copies.front().filename().string();
  const std::string_view newestStamp = std::string_view(newest).substr(prefix_.size(),
                                                                       newest.size() - prefix_.size() - suffix_.size());
  if (stamp > newestStamp) return stamp;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  const std::string text(newestStamp);
  if (std::sscanf(text.c_str(), "%4d%2d%2dT%2d%2d%2d.%3dZ", &year, &month, &day, &hour, &minute, &second,
                  &millisecond) != 7)
    return stamp;  // not a stamp of ours: sorts by name as it stands
  const std::optional<engine::DateTime> time = engine::DateTime::TryFromParts(year, month, day, hour, minute, second,
                                                                              engine::DateTimeKind::Utc);
  if (!time) return stamp;
  return StampOf(engine::DateTime(time->Ticks() + (millisecond + 1) * engine::TimeSpan::TICKS_PER_MILLISECOND,
                                  engine::DateTimeKind::Utc));
}

std::filesystem::path BackupFolder::Write(const engine::DateTime& utc, std::string_view text, std::string& error) {
  std::error_code failure;
  if (std::filesystem::create_directory(folder_, failure)) {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 failure);
  }
  if (failure) {
    error = fmt::format("cannot make {}: {}", folder_.string(), failure.message());
    return {};
  }
  const std::filesystem::path file = folder_ / fmt::format("{}{}{}", prefix_, StampAfterNewest(utc), suffix_);
  if (!WriteFileAtomically(file, text, error)) return {};
  const std::vector<std::filesystem::path> copies = NewestFirst();
  for (std::size_t i = keep_; i < copies.size(); ++i) {
    if (copies[i] == file) continue;
    std::filesystem::remove(copies[i], failure);
    if (failure)
      engine::Log::Warning(
          fmt::format("Old backup {} could not be removed: {}", copies[i].string(), failure.message()));
  }
  return file;
}

std::vector<std::filesystem::path> BackupFolder::NewestFirst() const {
  std::vector<std::filesystem::path> copies;
  std::error_code failure;
  for (std::filesystem::directory_iterator it(folder_, failure), end; !failure && it != end; it.increment(failure)) {
    if (it->is_regular_file(failure) && IsCopyName(it->path().filename().string())) copies.push_back(it->path());
  }
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
  return copies;
}

bool BackupFolder::IsCopyName(const std::string& name) const {
  return name.size() > prefix_.size() + suffix_.size() && name.starts_with(prefix_) && name.ends_with(suffix_);
}

}  // namespace device
