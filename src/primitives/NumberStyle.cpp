/*
 * Maps a number style to its stored name and back, both directions sharing the same two constants.
 */
#include "primitives/NumberStyle.h"

namespace driftline {

namespace {

constexpr std::string_view GAME_NOTATION = "game_notation";
constexpr std::string_view CHINESE_UNITS = "chinese_units";

}  // namespace

std::string_view NumberStyleName(NumberStyle style) {
  // Any value other than ChineseUnits gets the game notation name.
  return style == NumberStyle::ChineseUnits ? CHINESE_UNITS : GAME_NOTATION;
}

// The match is exact, including case.
std::optional<NumberStyle> NumberStyleFromName(std::string_view name) {
  if (name == GAME_NOTATION) return NumberStyle::GameNotation;
  if (name == CHINESE_UNITS) return NumberStyle::ChineseUnits;
  return std::nullopt;
}

}  // namespace driftline
