/*
 * Translates strategy names to the enum and back; matching is exact and case-sensitive, and
 * unknown names give nullopt, not a default.
 */
#include "AutoplayStrategy.h"

namespace driftline {

std::optional<AutoplayStrategy> AutoplayStrategyFromName(std::string_view name) {
  if (name == "spend") return AutoplayStrategy::Spend;
  if (name == "tap") return AutoplayStrategy::Tap;
  return std::nullopt;
}

std::string_view AutoplayStrategyName(AutoplayStrategy strategy) {
  return strategy == AutoplayStrategy::Spend ? "spend" : "tap";
}

}  // namespace driftline
