#pragma once
#include <filesystem>
#include <string>

namespace device {

// The folder that holds the player's data (preferences, credentials, logs):
// $XDG_DATA_HOME/driftline, else ~/.local/share/driftline, unless overridden.
std::filesystem::path DefaultDataFolder();

// Creates the folder (mode 0700) when missing, leaving an existing one as it is; returns
// false when it cannot be used, with the system's reason in *reason.
bool EnsureDataFolder(const std::filesystem::path& folder, std::string* reason = nullptr);

}  // namespace device
