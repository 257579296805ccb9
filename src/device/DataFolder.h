#pragma once
#include <filesystem>

namespace device {

// The folder that holds the player's data (preferences, credentials, logs):
// $XDG_DATA_HOME/driftline, else ~/.local/share/driftline, unless overridden.
std::filesystem::path DefaultDataFolder();

// Creates the folder (mode 0700) when missing, leaving an existing one as it is; returns
// false when that fails.
bool EnsureDataFolder(const std::filesystem::path& folder);

}  // namespace device
