// The fast text writers against the plain step-by-step ones over many amounts: the stored
// text and the shown text must not change by a single character.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "BigDoubleTextReference.h"
#include "device/NumberFormat.h"
#include "primitives/BigDouble.h"

using driftline::BigDouble;
using driftline::NumberText;

namespace {

std::string Describe(const BigDouble& value) {
  char mantissa[32];
  const auto end = std::to_chars(mantissa, mantissa + sizeof mantissa, value.Mantissa()).ptr;
  return "(" + std::string(mantissa, end) + ", " + std::to_string(value.Exponent()) + ")";
}

// Amounts where rounding decides: whole numbers and near misses, mantissas at the ends of
// their range, powers of 1000 and their neighbours, halves at the second decimal, dyadic
// fractions whose fifteenth digit is a tie, subnormals and exponents of every size.
std::vector<BigDouble> Amounts() {
  std::vector<BigDouble> values = {
      BigDouble::Zero,
      BigDouble::NaN,
      BigDouble::PositiveInfinity,
      BigDouble::NegativeInfinity,
      BigDouble(std::numeric_limits<double>::infinity(), 50),
      BigDouble(1.5, BigDouble::ExpLimit),
      BigDouble(1.5, -BigDouble::ExpLimit),
      BigDouble(9.999999999999999, BigDouble::ExpLimit - 1),
      BigDouble(9.999999999999999, -BigDouble::ExpLimit + 1),
      BigDouble(1, BigDouble::ExpLimit - 1),
      BigDouble::Parse("999999999999999900000000E9223372036854775783"),
      BigDouble(119.99999999989952),
      BigDouble(119.99999999989964),
      BigDouble(12345.0000000001),
      BigDouble(0.9999999999999999, 30),
      BigDouble(std::numeric_limits<double>::denorm_min()),
      BigDouble(9.9999999e-316),
      BigDouble(-3.3e-320),
      BigDouble(std::numeric_limits<double>::max()),
      BigDouble(std::numeric_limits<double>::min()),
  };
  for (const char* text : {"9.9999999999999999E5", "10E+30", "0.99999999999999999E9", "99999.999999999E2",
                           "1.00000000000000001E3", "999.995", "999.994999999999", "0.005", "12.345", "1.005"}) {
    values.push_back(BigDouble::Parse(text));
  }
  std::mt19937_64 generator(20261225);
  std::uniform_real_distribution<double> mantissas(1, 10);
  std::uniform_int_distribution<int64_t> small(-30, 30);
  std::uniform_int_distribution<int64_t> wide(-2500, 2500);
  std::uniform_int_distribution<int64_t> huge(-BigDouble::ExpLimit + 2, BigDouble::ExpLimit - 2);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_int_distribution<int> shift(0, 60);
  for (int i = 0; i < 12000; ++i) {
    const double sign = i % 3 == 0 ? -1 : 1;
    values.emplace_back(sign * mantissas(generator), small(generator));
    values.emplace_back(sign * mantissas(generator), wide(generator));
    if (i % 8 == 0) values.emplace_back(sign * mantissas(generator), huge(generator));
    // Any finite double, by its bits.
    const double any = std::bit_cast<double>(bits(generator));
    if (std::isfinite(any)) values.emplace_back(any);
    // Whole amounts and their neighbours a few ulps or about 1e-10 away.
    const double whole = std::round(std::ldexp(mantissas(generator), shift(generator)));
    values.emplace_back(sign * whole);
    values.emplace_back(std::nextafter(whole, 0.0));
    values.emplace_back(std::nextafter(whole, 1e300));
    values.emplace_back(whole + (i % 5 - 2) * 1e-10 * (1 + (i % 7) * 0.1));
    // Mantissas next to ten and to one.
    values.emplace_back(std::nextafter(10.0, 0.0) - (i % 11) * 1e-15, small(generator));
    values.emplace_back(1 + (i % 11) * 2.220446049250313e-16, wide(generator));
    // Powers of 1000 and the amounts just below them.
    const int64_t power = 3 * (i % 700);
    values.emplace_back(1, power);
    values.emplace_back(9.99995 + (i % 9) * 1e-6, power + 2);
    values.emplace_back(std::nextafter(1000.0, 0.0) * std::pow(10.0, i % 300));
    // Halves at the second decimal and dyadic ties.
    values.emplace_back((static_cast<double>(i % 100000) + 0.5) / 100);
    values.emplace_back(std::ldexp(static_cast<double>(2 * (i % 4096) + 1), -(i % 60)));
  }
  return values;
}

void ExpectSameTexts(const std::vector<BigDouble>& values) {
  std::string buffer;
  for (const BigDouble& value : values) {
    ASSERT_EQ(value.ToString(), reference::ToString(value)) << Describe(value);
    ASSERT_EQ(value.ToGameNotation(), reference::ToGameNotation(value)) << Describe(value);
    buffer.assign("x");
    value.AppendString(buffer);
    value.AppendGameNotation(buffer);
    ASSERT_EQ(buffer, "x" + reference::ToString(value) + reference::ToGameNotation(value)) << Describe(value);
  }
}

}  // namespace

TEST(BigDoubleTextProperty, StoredAndShownTextsMatchThePlainWriters) { ExpectSameTexts(Amounts()); }

TEST(BigDoubleTextProperty, ShownTextsMatchWithAnotherDecimalSeparator) {
  const device::NumberFormat previous = device::NumberFormat::Current();
  device::NumberFormat::SetCurrent(device::NumberFormat::FromLocaleName("fr_FR"));
  std::vector<BigDouble> values = Amounts();
  values.resize(values.size() / 4);
  ExpectSameTexts(values);
  device::NumberFormat::SetCurrent(previous);
}

TEST(BigDoubleTextProperty, DoubleTextsMatchThePlainWriters) {
  std::mt19937_64 generator(7);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_real_distribution<double> fractions(-1e6, 1e6);
  std::string general;
  std::string twoDecimals;
  for (int i = 0; i < 30000; ++i) {
    const double value = i % 2 == 0 ? std::bit_cast<double>(bits(generator)) : fractions(generator);
    std::string expectedGeneral;
    reference::AppendGeneral(expectedGeneral, value);
    std::string expectedTwoDecimals;
    reference::AppendTwoDecimals(expectedTwoDecimals, value, ".");
    ASSERT_EQ(NumberText::General(value), expectedGeneral) << value;
    ASSERT_EQ(NumberText::TwoDecimals(value, ".", ""), expectedTwoDecimals) << value;
    std::string expectedGrouped;
    reference::AppendTwoDecimals(expectedGrouped, value, ",", "\u202F");
    ASSERT_EQ(NumberText::TwoDecimals(value, ",", "\u202F"), expectedGrouped) << value;
  }
}
