#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// What the game reads from assets/settings.json, then from settings.json in the config
// folder ($XDG_CONFIG_HOME/driftline, else ~/.config/driftline) when there is one: the
// server base URL of each environment and the page where a newer app is downloaded.
// Every value is checked; a refused one is logged with the reason and the earlier value
// stays.
struct Settings {
  static constexpr const char* FILE_NAME = "settings.json";

  std::string developmentUrl = "http://127.0.0.1:9004";
  std::string stagingUrl = "http://127.0.0.1:9004";
  std::string productionUrl = "http://127.0.0.1:9004";
  std::string downloadUrl = "https://driftline.example/download";

  // The packaged file, then the player's own.
  static Settings Load(const std::filesystem::path& assetsFolder);
  // Reads one file over the values of into; a missing file changes nothing. The refusals,
  // one a line, are returned (and logged).
  static std::vector<std::string> ReadFile(const std::filesystem::path& file, Settings& into);
  static std::filesystem::path ConfigFolder();

  // Why text is not a server base URL (http:// or https://, a host, an optional port and
  // path, no trailing slash, no user, query or fragment); nullopt when it is one.
  static std::optional<std::string> CheckBaseUrl(std::string_view text);
  // The same for a web page address.
  static std::optional<std::string> CheckPageUrl(std::string_view text);
};

}  // namespace device
