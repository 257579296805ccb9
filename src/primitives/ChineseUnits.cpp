#include "primitives/ChineseUnits.h"

#include <charconv>
#include <cmath>

#include "device/NumberFormat.h"
#include "primitives/BigDouble.h"

namespace driftline {

namespace {

constexpr std::string_view UNIT_CARRY = "10000";
constexpr std::string_view MANTISSA_CARRY = "10";

// Writes the number with two decimals; true when it came out as carry, which is then
// taken back out of the text.
bool AppendOrCarry(std::string& out, double number, std::string_view separator, std::string_view carry) {
  const std::size_t start = out.size();
  NumberText::AppendTwoDecimals(out, number, separator, "");
  if (std::string_view(out).substr(start) != carry) return false;
  out.resize(start);
  return true;
}

void AppendExponent(std::string& out, int64_t exponent) {
  char digits[24];
  out += 'E';
  out.append(digits, std::to_chars(digits, digits + sizeof digits, exponent).ptr);
}

}  // namespace

void ChineseUnits::Append(const BigDouble& value, ChineseScript script, std::string& out) {
  const std::string& separator = device::NumberFormat::Current().decimalSeparator;
  const double mantissa = value.Mantissa();
  const int64_t exponent = value.Exponent();
  // Nothing to group below one; NaN and the infinities show as their symbols.
  if (!std::isfinite(mantissa) || mantissa == 0 || exponent < 0) {
    NumberText::AppendTwoDecimals(out, value.ToDouble(), separator, "");
    return;
  }
  if (mantissa < 0) out += '-';
  const double magnitude = std::fabs(mantissa);
  const auto& units = script == ChineseScript::Traditional ? traditional : simplified;
  const auto lastUnit = static_cast<int64_t>(units.size());
  int64_t unit = exponent / DIGITS_PER_UNIT;
  if (unit <= lastUnit) {
    const double scaled = BigDouble(magnitude, exponent % DIGITS_PER_UNIT).ToDouble();
    if (AppendOrCarry(out, scaled, separator, UNIT_CARRY)) {
      out += '1';
      ++unit;
    }
    if (unit == 0) return;
    if (unit <= lastUnit) {
      out += units[static_cast<std::size_t>(unit - 1)];
    } else {
      AppendExponent(out, unit * DIGITS_PER_UNIT);  // 9999.995极 rounds up past the last unit
    }
    return;
  }
  int64_t power = exponent;
  if (AppendOrCarry(out, magnitude, separator, MANTISSA_CARRY)) {
    out += '1';
    if (power < BigDouble::ExpLimit) ++power;
  }
  AppendExponent(out, power);
}

std::string ChineseUnits::Text(const BigDouble& value, ChineseScript script) {
  std::string out;
  Append(value, script, out);
  return out;
}

}  // namespace driftline
