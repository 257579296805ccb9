#pragma once
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DateTime;
}

namespace device {

// A private folder of copies named <prefix><UTC stamp><suffix>; the newest `keep` stay. Other
// files, also those that share the prefix and the suffix but hold no stamp, are not copies
// and stay untouched.
//
// The copies are listed once and the listing is kept; a write lists the folder again only
// when the folder itself changed since this object last touched it (a copy added or removed
// by another run or by hand, the folder removed or replaced). A steady write allocates nothing.
class BackupFolder {
 public:
  static constexpr std::size_t STAMP_LENGTH = 20;
  using Stamp = std::array<char, STAMP_LENGTH>;

  // Lists the folder when it exists.
  BackupFolder(std::filesystem::path folder, std::string prefix, std::string suffix, std::size_t keep);

  // 2026-03-14 10:00:00.123 UTC as 20260314T100000.123Z: sorts as the times do, fine in names.
  static std::string StampOf(const engine::DateTime& utc);
  static Stamp FixedStampOf(const engine::DateTime& utc);

  // Writes the text as <prefix><stamp of utc><suffix> (0600, atomically; the folder is made
  // 0700 when missing), then removes the oldest copies beyond `keep`. A clock behind the
  // newest copy stamps 1 ms after it, so the copy written last always sorts newest.
  // Returns the file written (valid until the next write), or empty with `error` set.
  const std::string& Write(const engine::DateTime& utc, std::string_view text, std::string& error);

  // The copies as the folder holds them now, newest first.
  std::vector<std::filesystem::path> NewestFirst() const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  // What tells that the folder changed behind this object's back.
  struct FolderState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FolderState& other) const;
  };

  bool IsCopyName(std::string_view name) const;
  std::vector<Stamp> ListCopies() const;
  bool StateOf(FolderState& state, int& failure) const;
  bool Prepare(std::string& error);
  Stamp StampAfterNewest(const engine::DateTime& utc) const;
  void SetFileName(std::string& out, const Stamp& stamp) const;
  void RemoveOldest();

  std::filesystem::path folder_;
  std::string folderText_;
  std::string prefix_;
  std::string suffix_;
  std::size_t keep_;
  std::vector<Stamp> copies_;  // newest first, as last seen
  FolderState listed_;  // the folder as it was when the listing was last right
  bool hasListing_ = false;
  std::string file_;  // the file written last
  std::string scratch_;
  std::string none_;
};

}  // namespace device
