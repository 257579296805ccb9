/*
 * Layers the server and download addresses from two JSON files over the built-in defaults. Load
 * calls ReadFile for the packaged file and then for the player's own, and the later file wins for
 * each key it holds with a valid value. ReadFile passes each known key to Take, which stores an
 * address only after CheckUrl finds nothing against it. Refusals are gathered and logged together,
 * and one bad entry does not stop the others.
 */
#include "device/Settings.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runtime/Log.h"

namespace device {

namespace {

// Returns the first objection found, or nullopt when the address is acceptable.
std::optional<std::string> CheckUrl(std::string_view text, bool allowTrailingSlash) {
  std::string_view rest;
  if (text.starts_with("http://")) {
    rest = text.substr(7);
  } else if (text.starts_with("https://")) {
    rest = text.substr(8);
  } else {
    return "it must begin with http:// or https://";
  }
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
      return "it holds a space or a character outside printable ASCII";
  }
  // Has to come before the split below: with '?' and '#' ruled out, the authority can end only at
  // a '/' or at the end of the text.
  if (text.find_first_of("?#") != std::string_view::npos) return "a base address has no query or fragment";
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  if (authority.find('@') != std::string_view::npos) return "an address with a user name is not taken";
  std::string_view host = authority;
  const std::size_t colon = authority.rfind(':');
  // The colons of a bracketed IPv6 address such as [::1] do not begin a port, so an authority with
  // a bracket stays whole.
  if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    // At most five digits keeps the sum below 100000, far from overflowing an int. Numbers such as
    // 70000 still get through to the range check after the loop.
    if (port.empty() || port.size() > 5) return "the port must be a number from 1 to 65535";
    int value = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return "the port must be a number from 1 to 65535";
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return "the port must be a number from 1 to 65535";
  }
  if (host.empty()) return "it names no host";
  if (!allowTrailingSlash && text.ends_with('/')) return "a base address ends without a slash";
  return std::nullopt;
}

void Take(const nlohmann::json& json, const char* key, std::string& into, bool base,
          std::vector<std::string>& refused) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (!it->is_string()) {
    refused.push_back(fmt::format("{}: not a text", key));
    return;
  }
  const std::string value = it->get<std::string>();
  // The optional holds the reason for a refusal, so the branch is taken when the check fails.
  if (auto why = base ? Settings::CheckBaseUrl(value) : Settings::CheckPageUrl(value)) {
    refused.push_back(fmt::format("{} \"{}\": {}", key, value, *why));
    return;
  }
  into = value;
}

}  // namespace

std::optional<std::string> Settings::CheckBaseUrl(std::string_view text) { return CheckUrl(text, false); }
std::optional<std::string> Settings::CheckPageUrl(std::string_view text) { return CheckUrl(text, true); }

std::vector<std::string> Settings::ReadFile(const std::filesystem::path& file, Settings& into) {
  std::vector<std::string> refused;
  std::ifstream in(file);
  // A file that cannot be opened is no refusal; the caller sees an empty list and unchanged
  // values.
  if (!in) return refused;
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    refused.push_back("the file is not a JSON object");
  } else {
    static constexpr const char* KNOWN[] = {"server_development", "server_staging", "server_production",
                                            "download_url"};
    for (const auto& [key, value] : json.items()) {
      bool known = false;
      for (const char* k : KNOWN) known = known || key == k;
      // An unknown key is only reported; the known keys beside it are still taken.
      if (!known) refused.push_back(fmt::format("{}: not a setting", key));
    }
    Take(json, "server_development", into.developmentUrl, true, refused);
    Take(json, "server_staging", into.stagingUrl, true, refused);
    Take(json, "server_production", into.productionUrl, true, refused);
    Take(json, "download_url", into.downloadUrl, false, refused);
  }
  for (const std::string& why : refused) engine::Log::Error(fmt::format("Settings {}: {}", file.string(), why));
  return refused;
}

std::filesystem::path Settings::ConfigFolder() {
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME, as the XDG specification asks.
  // With neither usable the path is empty, which Load takes as no folder.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return std::filesystem::path(config) / "driftline";
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? std::filesystem::path(home) / ".config" / "driftline"
                                            : std::filesystem::path();
}

Settings Settings::Load(const std::filesystem::path& assetsFolder) {
  Settings settings;
  ReadFile(assetsFolder / FILE_NAME, settings);
  const std::filesystem::path own = ConfigFolder();
  // Without this test an empty folder would give the bare file name, and settings.json would be
  // read from the working directory.
  if (!own.empty()) ReadFile(own / FILE_NAME, settings);
  return settings;
}

}  // namespace device
