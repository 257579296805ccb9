#pragma once
#include <string>
#include <utility>

namespace driftline {

// Which server a run talks to: the one the settings name, none at all (every request fails
// at once, as without a network), or the one at the given base URL.
struct ServerChoice {
  enum class Kind { Settings, Offline, At };
  Kind kind = Kind::Settings;
  std::string baseUrl;  // for At

  static ServerChoice Offline() { return {Kind::Offline, {}}; }
  static ServerChoice At(std::string url) { return {Kind::At, std::move(url)}; }
};

}  // namespace driftline
