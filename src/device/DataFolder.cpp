#include "device/DataFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace device {

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "driftline";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "driftline";
  }
  return std::filesystem::current_path() / "driftline-data";
}

bool EnsureDataFolder(const std::filesystem::path& folder, std::string* reason) {
  auto fail = [reason](std::string why) {
    if (reason != nullptr) *reason = std::move(why);
    return false;
  };
  std::error_code error;
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
    return fail("it is a file, not a folder");
  }
  const bool created = std::filesystem::create_directories(folder, error);
  if (error) return fail(error.message());
  // A folder the player made keeps the modes the player gave it.
  if (created) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
  }
  if (!std::filesystem::is_directory(folder, error)) return fail(error ? error.message() : "not a folder");
  // The stores open their files inside; a folder that cannot be entered and read is of no use.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) return fail(std::strerror(errno));
  return true;
}

}  // namespace device
