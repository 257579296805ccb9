#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DateTime;
}

namespace device {

// A private folder of copies named <prefix><UTC time><suffix>; the newest `keep` stay.
class BackupFolder {
 public:
  BackupFolder(std::filesystem::path folder, std::string prefix, std::string suffix, std::size_t keep);

  // 2026-03-14 10:00:00.123 UTC as 20260314T100000.123Z: sorts as the times do, fine in names.
  static std::string StampOf(const engine::DateTime& utc);

  // Writes the text as <prefix><stamp of utc><suffix> (0600, atomically; the folder is made
  // 0700 when missing), then removes the oldest copies beyond `keep`. A clock behind the
  // newest copy stamps 1 ms after it, so the copy written last always sorts newest.
  // Returns the file written, or empty with `error` set.
  std::filesystem::path Write(const engine::DateTime& utc, std::string_view text, std::string& error);

  // The copies, newest first; other files in the folder are not copies and stay untouched.
  std::vector<std::filesystem::path> NewestFirst() const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  bool IsCopyName(const std::string& name) const;
  std::string StampAfterNewest(const engine::DateTime& utc) const;

  std::filesystem::path folder_;
  std::string prefix_;
  std::string suffix_;
  std::size_t keep_;
};

}  // namespace device
