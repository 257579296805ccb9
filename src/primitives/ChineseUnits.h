#pragma once
#include <array>
#include <string>
#include <string_view>

namespace driftline {

class BigDouble;

enum class ChineseScript { Simplified, Traditional };

// Amounts in the Chinese units of ten thousand: 万 10^4, 亿 10^8, 兆 10^12, 京, 垓, 秭, 穰,
// 沟, 涧, 正, 载 and 极 10^48 (萬, 億, 溝, 澗, 載, 極 in the traditional script). The number
// before the unit has at most two decimals, rounded as in the game notation ("1.23万",
// "9999.5"); one that rounds up to 10000 moves on to the next unit ("1亿", never "10000万").
// From 10000极 (10^52) on no unit is left: the amount shows as its mantissa with two
// decimals and its power of ten, "1.23E52". Decimal separator as the device's.
class ChineseUnits {
 public:
  static constexpr int DIGITS_PER_UNIT = 4;
  static constexpr std::array<std::string_view, 12> simplified = {"万", "亿", "兆", "京", "垓", "秭",
                                                                  "穰", "沟", "涧", "正", "载", "极"};
  static constexpr std::array<std::string_view, 12> traditional = {"萬", "億", "兆", "京", "垓", "秭",
                                                                   "穰", "溝", "澗", "正", "載", "極"};

  static void Append(const BigDouble& value, ChineseScript script, std::string& out);
  static std::string Text(const BigDouble& value, ChineseScript script);
};

}  // namespace driftline
