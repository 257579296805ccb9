#pragma once
#include <optional>
#include <string_view>

namespace driftline {

// How the autoplay plays: spend, like a player (buys upgrades, closes the discovery dialogs,
// enters the boss, reborns), or tap, pulling the line and nothing else.
enum class AutoplayStrategy { Spend, Tap };

std::optional<AutoplayStrategy> AutoplayStrategyFromName(std::string_view name);
std::string_view AutoplayStrategyName(AutoplayStrategy strategy);

}  // namespace driftline
