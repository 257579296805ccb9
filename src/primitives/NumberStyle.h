#pragma once
#include <optional>
#include <string_view>

namespace driftline {

// How the screens write an amount: the game notation (1.23K, 4.5M, 2.5BA) or Chinese units
// of ten thousand (1.23万, 4.5亿, 2.5京).
enum class NumberStyle { GameNotation, ChineseUnits };

// The stored names: "game_notation" and "chinese_units".
std::string_view NumberStyleName(NumberStyle style);
// nullopt for any other text.
std::optional<NumberStyle> NumberStyleFromName(std::string_view name);

}  // namespace driftline
