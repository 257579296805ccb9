/*
 * Makes a uniquely named folder and ties it to one owner: Make hands it over, a move passes it on,
 * and the destructor of whichever object still holds a path deletes it.
 */
#include "TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

std::optional<TemporaryFolder> TemporaryFolder::Make(const std::string& prefix, std::string* error) {
  std::error_code failed;
  std::filesystem::path root = std::filesystem::temp_directory_path(failed);
  if (failed) {
    if (error != nullptr) *error = "no temporary folder: " + failed.message();
    return std::nullopt;
  }
  std::string pattern = (root / (prefix + "XXXXXX")).string();
  // mkdtemp makes the folder 0700 and fails rather than reuse an existing name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    if (error != nullptr) *error = "cannot make a temporary folder in " + root.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return TemporaryFolder(pattern);
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from path is left unspecified; unless it is emptied, the source's destructor could
  // delete the folder its new owner uses.
  other.path_.clear();
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
