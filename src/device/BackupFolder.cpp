#include "device/BackupFolder.h"

#include <fmt/format.h>

#include <algorithm>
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

std::filesystem::path BackupFolder::Write(std::string_view stamp, std::string_view text, std::string& error) {
  std::error_code failure;
  if (std::filesystem::create_directory(folder_, failure)) {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 failure);
  }
  if (failure) {
    error = fmt::format("cannot make {}: {}", folder_.string(), failure.message());
    return {};
  }
  const std::filesystem::path file = folder_ / fmt::format("{}{}{}", prefix_, stamp, suffix_);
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
