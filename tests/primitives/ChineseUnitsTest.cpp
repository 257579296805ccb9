/*
 * Checks the text ChineseUnits gives for amounts from zero up to the largest exponents, in both
 * scripts. Units change every four powers of ten, and past the last one a power of ten takes over.
 * The current device number format is shared state that decides the decimal separator, so the test
 * that changes it puts the former one back.
 */
#include "primitives/ChineseUnits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "device/NumberFormat.h"
#include "primitives/BigDouble.h"

using driftline::BigDouble;
using driftline::ChineseScript;
using driftline::ChineseUnits;

namespace {

TEST(ChineseUnits, WritesUnitsOfTenThousand) {
  struct Case {
    BigDouble value;
    const char* simplified;
    const char* traditional;
  };
  // The unit follows the rounded number: 99999999 is 9999.9999 ten-thousands, which rounds to
  // 10000 and moves up to 1亿. At the last unit there is nowhere to move, so 9.999E51 stays 9999极
  // while 9.999996E51 becomes 1E52.
  const std::vector<Case> cases = {
      {0, "0", "0"},
      {0.125, "0.13", "0.13"},
      {999, "999", "999"},
      {9999.5, "9999.5", "9999.5"},
      {9999.996, "1万", "1萬"},  // rounds up into the next unit, never "10000"
      {10000, "1万", "1萬"},
      {12345, "1.23万", "1.23萬"},
      {1234567, "123.46万", "123.46萬"},
      {99999999, "1亿", "1億"},
      {1e8, "1亿", "1億"},
      {1.5e12, "1.5兆", "1.5兆"},
      {BigDouble(2, 16), "2京", "2京"},
      {BigDouble(3, 20), "3垓", "3垓"},
      {BigDouble(4, 24), "4秭", "4秭"},
      {BigDouble(5, 28), "5穰", "5穰"},
      {BigDouble(6, 32), "6沟", "6溝"},
      {BigDouble(7, 36), "7涧", "7澗"},
      {BigDouble(8, 40), "8正", "8正"},
      {BigDouble(9, 44), "9载", "9載"},
      {BigDouble(1, 48), "1极", "1極"},
      {BigDouble(9.999, 51), "9999极", "9999極"},
      // Past the last unit: the mantissa and its power of ten.
      {BigDouble(9.999996, 51), "1E52", "1E52"},
      {BigDouble(1, 52), "1E52", "1E52"},
      {BigDouble(4.567, 400), "4.57E400", "4.57E400"},
      {BigDouble(9.996, 400), "1E401", "1E401"},
      {-12345, "-1.23万", "-1.23萬"},
      {BigDouble(-2, 60), "-2E60", "-2E60"},
      {-0.5, "-0.5", "-0.5"},
      {BigDouble::NaN, "NaN", "NaN"},
      {BigDouble::PositiveInfinity, "Infinity", "Infinity"},
      {BigDouble::NegativeInfinity, "-Infinity", "-Infinity"},
  };
  for (const Case& c : cases) {
    // Names the amount in a failure message, since all rows share the same two checks.
    SCOPED_TRACE(testing::Message() << c.value.Mantissa() << "e" << c.value.Exponent());
    EXPECT_EQ(ChineseUnits::Text(c.value, ChineseScript::Simplified), c.simplified);
    EXPECT_EQ(ChineseUnits::Text(c.value, ChineseScript::Traditional), c.traditional);
  }
}

TEST(ChineseUnits, AppendsAfterWhatTheBufferHoldsInTheDeviceFormat) {
  const device::NumberFormat previous = device::NumberFormat::Current();
  device::NumberFormat::SetCurrent(device::NumberFormat::FromLocaleName("de_DE"));
  std::string buffer = "Gold: ";
  ChineseUnits::Append(BigDouble(12345), ChineseScript::Simplified, buffer);
  EXPECT_EQ(buffer, "Gold: 1,23万");
  EXPECT_EQ(ChineseUnits::Text(BigDouble(1.5, 70), ChineseScript::Simplified), "1,5E70");
  // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the test.
  device::NumberFormat::SetCurrent(previous);
}

TEST(ChineseUnits, TheLargestExponentsStillShow) {
  EXPECT_EQ(ChineseUnits::Text(BigDouble(2, BigDouble::ExpLimit - 1), ChineseScript::Simplified),
            "2E" + std::to_string(BigDouble::ExpLimit - 1));
  // Far below half a hundredth, so it rounds to a plain 0 and takes no power of ten.
  EXPECT_EQ(ChineseUnits::Text(BigDouble(1, -40), ChineseScript::Simplified), "0");
}

}  // namespace
