#include "device/DataFolder.h"

#include <cstdlib>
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

bool EnsureDataFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const bool created = std::filesystem::create_directories(folder, error);
  if (error) return false;
  // A folder the player made keeps the modes the player gave it.
  if (created) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  return std::filesystem::is_directory(folder);
}

}  // namespace device
