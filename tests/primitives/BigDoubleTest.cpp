/*
 * Checks a decimal number held as a double mantissa and an int64 exponent, from construction
 * through arithmetic, ordering, powers and logarithms to its two text forms. Most tests run a
 * table of cases and compare mantissa and exponent apart, because a plain double cannot hold many
 * of the amounts; seeded random runs add breadth where plain doubles or a round trip can serve as
 * the reference. The text tests feed ToString back into Parse and require the second text to equal
 * the first. The display text depends on the process-wide number format, so a test that changes it
 * does so through a scoped guard that restores the old one.
 */
#include "primitives/BigDouble.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "device/NumberFormat.h"

using driftline::BigDouble;
using driftline::BigDoubleFormatError;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
// This is 2^-1074, about 4.94e-324. Doubles this small are whole multiples of it, which is why
// powers of ten near the bottom of the range are coarse.
constexpr double DENORM_MIN = std::numeric_limits<double>::denorm_min();
constexpr int64_t INT64_MIN_VALUE = std::numeric_limits<int64_t>::min();

// Puts a number format in place for one test and the previous one back afterwards.
class ScopedNumberFormat {
 public:
  // The current format is copied in the initialiser list, before the body replaces it; the other
  // way round the guard would save the new format and restore nothing.
  explicit ScopedNumberFormat(device::NumberFormat format) : previous_(device::NumberFormat::Current()) {
    device::NumberFormat::SetCurrent(std::move(format));
  }
  // The destructor also runs when a failed ASSERT leaves the test early, so later tests do not
  // inherit the format.
  ~ScopedNumberFormat() { device::NumberFormat::SetCurrent(previous_); }

 private:
  device::NumberFormat previous_;
};

// std::to_string prints six decimals, so a mantissa of 9.999999999999999 shows as 10.000000 in a
// failure message.
std::string Describe(const BigDouble& value) {
  return "(" + std::to_string(value.Mantissa()) + ", " + std::to_string(value.Exponent()) + ")";
}

// Equal within 15 significant digits, also where rounding carried into the exponent.
// Compared by hand: dividing two amounts at the ends of the exponent range underflows.
bool SameAmount(const BigDouble& a, const BigDouble& b) {
  // Zero has no digits to compare relatively, so it matches another zero mantissa and nothing
  // else.
  if (a.Mantissa() == 0 || b.Mantissa() == 0) return a.Mantissa() == b.Mantissa();
  double scale = 1;
  // Rounding can turn 9.999999999999999e30 into 1e31, and the factor brings b's mantissa to a's
  // exponent: 1 * 10 against 9.999999999999999. The order test comes first so that subtracting 1
  // cannot overflow, as the difference of the two exponents could.
  if (b.Exponent() > a.Exponent() && b.Exponent() - 1 == a.Exponent()) {
    scale = 10;
  } else if (a.Exponent() > b.Exponent() && a.Exponent() - 1 == b.Exponent()) {
    scale = 0.1;
  } else if (a.Exponent() != b.Exponent()) {
    return false;
  }
  return std::fabs(b.Mantissa() * scale - a.Mantissa()) <= 1e-14 * std::fabs(a.Mantissa());
}

}  // namespace

TEST(BigDoublePowersOf10, EveryEntryIsTheCorrectlyRoundedPower) {
  using P = BigDouble::PowersOf10;
  // These are the 632 powers of ten that a double can hold as a nonzero finite value, from the
  // subnormal 1e-323 up to 1e308.
  for (int power = -323; power <= 308; ++power) {
    const std::string text = "1e" + std::to_string(power);
    double expected = 0;
    // std::from_chars gives the double nearest to the text whatever the locale, so the table can
    // be compared exactly; a power built by repeated multiplication would collect rounding errors.
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(P::Lookup(power), expected) << text;
  }
  EXPECT_EQ(P::values[P::IndexOf0], 1.0);
}

TEST(BigDoublePowersOf10, PowersOutsideTheTableAreAnError) {
  // The first power beyond each end: 1e-324 would round to zero as a double and 1e309 to infinity,
  // so neither has a usable entry.
  EXPECT_THROW(BigDouble::PowersOf10::Lookup(-324), std::out_of_range);
  EXPECT_THROW(BigDouble::PowersOf10::Lookup(309), std::out_of_range);
}

TEST(BigDoubleNormalForm, ConstructionNormalises) {
  struct Case {
    double mantissa;
    int64_t exponent;
    double expectedMantissa;
    int64_t expectedExponent;
  };
  // A nonzero finite amount moves its powers of ten into the exponent: 15e3 becomes 1.5e4 and 0.05
  // becomes 5e-2. Zero drops its exponent, so there is one form of it. At the bottom, 1e-323 is
  // stored as two steps of DENORM_MIN, so one step is half of it, and the expected mantissa is 5
  // instead of 4.94.
  const std::vector<Case> cases = {
      {0, 5, 0, 0},
      {-0.0, 7, 0, 0},
      {15, 3, 1.5, 4},
      {0.05, 0, 5, -2},
      {-250, 0, -2.5, 2},
      {-1, 0, -1, 0},
      {-10, 0, -1, 1},
      {9.5, -2, 9.5, -2},
      {1e300, 300, 1, 600},
      {123456, -10, 1.23456, -5},
      {DENORM_MIN, 0, 5, -324},  // the smallest double takes the 10^-324 route
      {2 * DENORM_MIN, 0, 1, -323},
      {5e-310, 0, 5, -310},
  };
  for (const auto& c : cases) {
    const BigDouble value(c.mantissa, c.exponent);
    // Scaling the mantissa may round in the last bits, so it is compared within a few units of the
    // last place; the exponent has to match exactly.
    EXPECT_DOUBLE_EQ(value.Mantissa(), c.expectedMantissa) << c.mantissa << "e" << c.exponent;
    EXPECT_EQ(value.Exponent(), c.expectedExponent) << c.mantissa << "e" << c.exponent;
  }
}

TEST(BigDoubleNormalForm, NonFiniteValuesKeepTheirExponent) {
  // No power of ten can be taken out of an infinity or a NaN, so the pair is stored as given.
  const BigDouble infinite(INF, 42);
  EXPECT_EQ(infinite.Mantissa(), INF);
  EXPECT_EQ(infinite.Exponent(), 42);
  EXPECT_TRUE(std::isnan(BigDouble(std::nan(""), 7).Mantissa()));
  EXPECT_EQ(BigDouble(std::nan(""), 7).Exponent(), 7);
}

TEST(BigDoubleNormalForm, ConvertsFromEveryNumberType) {
  // Converting from a single double picks the exponent itself: the lowest int64 for NaN and 0 for
  // infinity. The two-argument constructor keeps whatever exponent it is handed.
  EXPECT_EQ(BigDouble(std::nan("")).Exponent(), INT64_MIN_VALUE);
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble(std::nan(""))));
  EXPECT_EQ(BigDouble(INF).Exponent(), 0);
  EXPECT_EQ(BigDouble(-INF).Mantissa(), -INF);
  EXPECT_EQ(BigDouble(0.0).Exponent(), 0);

  // Written with = on purpose of the check: it compiles only if the conversion is implicit, which
  // mixed expressions such as BigDouble(1000) - 1 rely on.
  const BigDouble fromInt = 1234;
  const BigDouble fromLong = int64_t{9'000'000'000'000'000'000};
  const BigDouble fromFloat = 0.1f;
  EXPECT_DOUBLE_EQ(fromInt.Mantissa(), 1.234);
  EXPECT_EQ(fromInt.Exponent(), 3);
  EXPECT_DOUBLE_EQ(fromLong.Mantissa(), 9);
  EXPECT_EQ(fromLong.Exponent(), 18);
  // The float is widened first, so the amount is the double value of 0.1f, about 0.10000000149,
  // and not 0.1.
  EXPECT_DOUBLE_EQ(fromFloat.ToDouble(), static_cast<double>(0.1f));
}

TEST(BigDoubleToDouble, CoversTheRangeOfADouble) {
  struct Case {
    double mantissa;
    int64_t exponent;
    double expected;
  };
  // The largest double is about 1.798e308, so 1.5e308 fits while 9e308 becomes infinity although
  // its exponent is still in the table. At the other end exponent -324 gives the smallest double
  // with the amount's sign, and -325 gives zero.
  const std::vector<Case> cases = {
      {1.2345, 4, 12345},    {3.17, 2, 317},          {5, -1, 0.5},      {1.5, 308, 1.5e308}, {9, 308, INF},
      {1, 309, INF},         {-1, 309, -INF},         {1, 400, INF},     {1, -325, 0},        {-1, -325, 0},
      {1, -324, DENORM_MIN}, {-3, -324, -DENORM_MIN}, {1, -323, 1e-323}, {-2.5, 2, -250},
  };
  for (const auto& c : cases) {
    // Raw pairs: Normalize leaves these mantissas alone.
    EXPECT_EQ(BigDouble(c.mantissa, c.exponent).ToDouble(), c.expected) << c.mantissa << "e" << c.exponent;
  }
  EXPECT_TRUE(std::isnan(BigDouble::NaN.ToDouble()));
  EXPECT_EQ(BigDouble::PositiveInfinity.ToDouble(), INF);
}

TEST(BigDoubleAdd, KeepsFifteenDigitsOfTheBiggerOperand) {
  // In full, 2.99e2 + 0.18e2 = 3.17e2. The mantissa is compared exactly, so a stray last bit from
  // the binary addition would fail the test.
  const BigDouble sum = BigDouble(299) + BigDouble(18);
  EXPECT_EQ(sum.Mantissa(), 3.17);
  EXPECT_EQ(sum.Exponent(), 2);
  EXPECT_EQ(sum.ToDouble(), 317);

  // Adding 1 to 1e14 changes the fifteenth digit and is kept; on 1e15 it would be the sixteenth
  // and is lost.
  EXPECT_EQ((BigDouble(1e14) + 1).ToDouble(), 100000000000001.0);
  EXPECT_EQ((BigDouble(1e15) + 1).ToDouble(), 1e15);
  EXPECT_EQ((BigDouble(1000) - 1).ToDouble(), 999);
  EXPECT_EQ((BigDouble(-3) + 1).ToDouble(), -2);
  // The mantissas add up to 10, so the sum has to be normalised again to 1e1.
  EXPECT_EQ((BigDouble(5) + 5).Exponent(), 1);
  EXPECT_EQ((BigDouble(0.5) + 0.25).ToDouble(), 0.75);
  EXPECT_EQ((1 + BigDouble(2)).ToDouble(), 3);  // either side converts
}

TEST(BigDoubleAdd, IgnoresAnOperandMoreThanSeventeenDigitsSmaller) {
  const BigDouble big(1, 20);
  // The operands lie twenty digits apart, so the smaller one must leave no trace in the result.
  const BigDouble sum = big + 1;
  EXPECT_EQ(sum.Mantissa(), 1);
  EXPECT_EQ(sum.Exponent(), 20);
  EXPECT_EQ((BigDouble(1, 500) + BigDouble(9, -500)).Exponent(), 500);
  // Exponents so far apart that their difference does not fit an int64.
  EXPECT_EQ((BigDouble(1, BigDouble::ExpLimit - 1) + BigDouble(1, -BigDouble::ExpLimit)).Exponent(),
            BigDouble::ExpLimit - 1);
}

TEST(BigDoubleAdd, ZeroAndCancellation) {
  const BigDouble x(4.5, 77);
  // Equals compares exactly, so adding zero on either side must hand the amount back without
  // rounding it.
  EXPECT_TRUE((x + BigDouble::Zero).Equals(x));
  EXPECT_TRUE((BigDouble::Zero + x).Equals(x));
  // The result has to be the plain zero with exponent 0. A leftover exponent of 77 would make it
  // differ from BigDouble::Zero under Equals.
  const BigDouble none = x - x;
  EXPECT_EQ(none.Mantissa(), 0);
  EXPECT_EQ(none.Exponent(), 0);
  EXPECT_EQ((BigDouble(1e14) - BigDouble(99999999999999.0)).ToDouble(), 1);
  // Only fifteen digits of the bigger operand count.
  EXPECT_EQ((BigDouble(1e15) - BigDouble(999999999999999.0)).ToDouble(), 0);
}

TEST(BigDoubleAdd, NonFiniteOperandsAddTheirMantissas) {
  EXPECT_TRUE(BigDouble::IsInfinity(BigDouble::PositiveInfinity + BigDouble(1, 300)));
  // Opposite infinities cancel to NaN, as they do for plain doubles.
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::PositiveInfinity + BigDouble::NegativeInfinity));
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::NaN + 1));
}

TEST(BigDoubleArithmetic, AgreesWithDoublesOverVariedAmounts) {
  // The fixed seed repeats the same amounts on each run, so a failure can be reproduced with the
  // same library.
  std::mt19937_64 generator(4242);
  std::uniform_real_distribution<double> mantissas(1, 10);
  std::uniform_int_distribution<int> exponents(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    // The two sign rules have periods 3 and 5, so the four sign combinations all turn up within 15
    // rounds. Exponents within 40 of zero keep products and quotients well inside the range of a
    // double.
    const double x = (i % 3 == 0 ? -1 : 1) * mantissas(generator) * std::pow(10.0, exponents(generator));
    const double y = (i % 5 == 0 ? -1 : 1) * mantissas(generator) * std::pow(10.0, exponents(generator));
    const BigDouble a = x;
    const BigDouble b = y;
    // Subtracting nearly equal amounts leaves few correct digits, so the error of a sum is
    // measured against the larger operand. Products and quotients have no such loss and are
    // measured against their own result.
    const double scale = std::max(std::fabs(x), std::fabs(y));
    const BigDouble sum = a + b;
    const BigDouble product = a * b;
    ASSERT_NEAR(sum.ToDouble(), x + y, 1e-14 * scale) << x << " + " << y;
    ASSERT_NEAR(product.ToDouble(), x * y, 1e-14 * std::fabs(x * y)) << x << " * " << y;
    ASSERT_NEAR((a / b).ToDouble(), x / y, 1e-14 * std::fabs(x / y)) << x << " / " << y;
    ASSERT_EQ(a < b, x < y) << x << " < " << y;
    ASSERT_EQ(a > b, x > y) << x << " > " << y;
    // The results must be in normal form as well as close in value: exponent 0 for zero, otherwise
    // a mantissa from 1 to 10. Ten itself is let through because scaling can round up to it.
    for (const BigDouble& r : {sum, product}) {
      if (r.Mantissa() == 0) {
        ASSERT_EQ(r.Exponent(), 0);
      } else {
        ASSERT_GE(std::fabs(r.Mantissa()), 1) << x << ", " << y;
        ASSERT_LE(std::fabs(r.Mantissa()), 10) << x << ", " << y;
      }
    }
  }
}

TEST(BigDoubleMultiply, MultipliesMantissasAndAddsExponents) {
  struct Case {
    BigDouble a, b;
    double mantissa;
    int64_t exponent;
  };
  // The exponents add and the mantissa is normalised afterwards: 3e200 * 4e200 is 12e400, stored
  // as 1.2e401. A zero product must drop the exponent 10 of its other operand.
  const std::vector<Case> cases = {
      {2, 5, 1, 1},     {BigDouble(3, 200), BigDouble(4, 200), 1.2, 401}, {-2, 6, -1.2, 1},
      {-2, -6, 1.2, 1}, {BigDouble(1, -300), BigDouble(1, 300), 1, 0},    {BigDouble(1.5, 10), 0, 0, 0},
  };
  for (const auto& c : cases) {
    const BigDouble product = c.a * c.b;
    EXPECT_DOUBLE_EQ(product.Mantissa(), c.mantissa) << Describe(c.a) << " * " << Describe(c.b);
    EXPECT_EQ(product.Exponent(), c.exponent) << Describe(c.a) << " * " << Describe(c.b);
  }
}

TEST(BigDoubleMultiply, DivisionUsesTheReciprocal) {
  const BigDouble third = BigDouble(1) / 3;
  EXPECT_NEAR((third * 3).ToDouble(), 1, 1e-15);
  const BigDouble tiny = BigDouble(1, -300) / BigDouble(1, 300);
  EXPECT_DOUBLE_EQ(tiny.Mantissa(), 1);
  EXPECT_EQ(tiny.Exponent(), -600);
  EXPECT_EQ((BigDouble(7.5, 40) / BigDouble(2.5, 38)).ToDouble(), 300);
  // Division by zero follows the rules of doubles: infinity for a nonzero dividend, NaN for zero
  // over zero.
  EXPECT_TRUE(BigDouble::IsInfinity(BigDouble(5) / 0));
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble(0) / 0));
}

TEST(BigDoubleMultiply, ExponentsSaturateInsteadOfWrapping) {
  // Squaring this needs an exponent near twice ExpLimit. Wrapped around in an int64 it would come
  // out as a small negative number and turn a huge amount into a tiny one, so it stops at the
  // limit, which is written as "Infinity".
  const BigDouble huge(5, BigDouble::ExpLimit - 1);
  EXPECT_EQ((huge * huge).Exponent(), BigDouble::ExpLimit);
  EXPECT_EQ((huge * huge).ToString(), "Infinity");
  const BigDouble tiny(5, -BigDouble::ExpLimit + 1);
  EXPECT_EQ((tiny * tiny).Exponent(), -BigDouble::ExpLimit);
  EXPECT_EQ((tiny * tiny).ToString(), "0");
  // One over 5e(-ExpLimit + 1) is 0.2e(ExpLimit - 1), which normalises to 2e(ExpLimit - 2), still
  // below the limit.
  EXPECT_EQ((BigDouble(1) / tiny).Exponent(), BigDouble::ExpLimit - 2);
  EXPECT_EQ((BigDouble(1) / (tiny * tiny)).ToString(), "Infinity");
}

TEST(BigDoubleOrdering, ComparesSignExponentAndMantissa) {
  struct Case {
    BigDouble a, b;
    bool less, greater;
  };
  // For positive amounts the exponent decides before the mantissa, so 9e10 is below 1e11; for
  // negative ones the larger exponent is the smaller amount, so -50 is below -5. Differing signs
  // settle the order before either is looked at, as in 5e-3 against -5e3.
  const std::vector<Case> cases = {
      {0, 5, true, false},
      {0, -5, false, true},
      {-5, 0, true, false},
      {0, 0, false, false},
      {2, 3, true, false},
      {BigDouble(9, 10), BigDouble(1, 11), true, false},
      {BigDouble(1, 11), BigDouble(9, 10), false, true},
      {-5, -50, false, true},
      {-50, -5, true, false},
      {-50, 5, true, false},
      {BigDouble(5, -3), BigDouble(-5, 3), false, true},
      {BigDouble(-5, -3), BigDouble(5, -30), true, false},
      {7, 7, false, false},
      // Infinities sit beyond every finite amount, whatever its exponent.
      {BigDouble::PositiveInfinity, BigDouble(1, 10), false, true},
      {BigDouble(1, 10), BigDouble::PositiveInfinity, true, false},
      {BigDouble::NegativeInfinity, BigDouble(-1, 10), true, false},
      {BigDouble::PositiveInfinity, BigDouble::PositiveInfinity, false, false},
      {BigDouble::NegativeInfinity, BigDouble::PositiveInfinity, true, false},
  };
  for (const auto& c : cases) {
    const std::string label = Describe(c.a) + " vs " + Describe(c.b);
    EXPECT_EQ(c.a < c.b, c.less) << label;
    EXPECT_EQ(c.a > c.b, c.greater) << label;
    // Deriving <= from > and >= from < works in this table because it holds no NaN.
    EXPECT_EQ(c.a <= c.b, !c.greater) << label;
    EXPECT_EQ(c.a >= c.b, !c.less) << label;
  }
}

TEST(BigDoubleOrdering, NaNIsUnordered) {
  // Every comparison with NaN is false, itself included. An operator <= written as the negation of
  // > would answer true here.
  for (const BigDouble& other : {BigDouble(1), BigDouble::Zero, BigDouble::NaN, BigDouble::PositiveInfinity}) {
    EXPECT_FALSE(BigDouble::NaN < other);
    EXPECT_FALSE(BigDouble::NaN > other);
    EXPECT_FALSE(BigDouble::NaN <= other);
    EXPECT_FALSE(BigDouble::NaN >= other);
    EXPECT_FALSE(other <= BigDouble::NaN);
    EXPECT_FALSE(other >= BigDouble::NaN);
    EXPECT_FALSE(BigDouble::NaN.Equals(other));
  }
}

TEST(BigDoubleOrdering, EqualsNeedsTheSameExponent) {
  // The sum equals 317 exactly because it is rounded to fifteen digits; Equals itself allows no
  // tolerance, as the 1 + 1e-15 case shows.
  EXPECT_TRUE(BigDouble(317).Equals(BigDouble(299) + 18));
  EXPECT_TRUE(BigDouble(1.5, 3) == BigDouble(1500));
  EXPECT_FALSE(BigDouble(1.5, 3).Equals(BigDouble(1.5, 4)));
  EXPECT_FALSE(BigDouble(1).Equals(BigDouble(1 + 1e-15)));
  // For infinities the sign alone counts, and the stored exponent is ignored.
  EXPECT_TRUE(BigDouble(INF, 3).Equals(BigDouble::PositiveInfinity));
  EXPECT_FALSE(BigDouble::PositiveInfinity.Equals(BigDouble::NegativeInfinity));
  EXPECT_FALSE(BigDouble::PositiveInfinity.Equals(BigDouble(1, 400)));
}

TEST(BigDoubleOrdering, MinPicksTheSmallerAndPropagatesNaN) {
  EXPECT_EQ(BigDouble::Min(1, 2).ToDouble(), 1);
  EXPECT_EQ(BigDouble::Min(BigDouble(1, 50), BigDouble(-1, 2)).ToDouble(), -100);
  // NaN is tried on both sides because a bare a < b ? a : b would return the 1 when NaN comes
  // first.
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::Min(BigDouble::NaN, 1)));
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::Min(1, BigDouble::NaN)));
}

TEST(BigDoublePow, RaisesToWholePowers) {
  struct Case {
    BigDouble value;
    int64_t power;
    double mantissa;
    int64_t exponent;
  };
  // An amount with mantissa 1 raises through its exponent alone, so 1000^700 is 1e2100. In general
  // the mantissa is raised and the exponent multiplied: 2.5e100 squared is 6.25e200. Zero to the
  // power 0 counts as 1.
  const std::vector<Case> cases = {
      {10, 5, 1, 5},    {10, -7, 1, -7}, {2, 10, 1.024, 3}, {1000, 700, 1, 2100}, {BigDouble(2.5, 100), 2, 6.25, 200},
      {-50, 2, 2.5, 3},  // a negative value is not mistaken for ten
      {-2, 3, -8, 0},   {7, 0, 1, 0},    {0, 0, 1, 0},      {0, 3, 0, 0},
  };
  for (const auto& c : cases) {
    const BigDouble result = BigDouble::Pow(c.value, c.power);
    EXPECT_DOUBLE_EQ(result.Mantissa(), c.mantissa) << Describe(c.value) << "^" << c.power;
    EXPECT_EQ(result.Exponent(), c.exponent) << Describe(c.value) << "^" << c.power;
  }
}

TEST(BigDoublePow, MantissaBeyondADoubleTakesTheLogarithmicRoute) {
  struct Case {
    BigDouble value;
    int64_t power;
    double expectedLog10;
    bool negative;
  };
  // In these cases the mantissa's own power leaves the range of a double: 1.15^10000 is about
  // 10^607 and 3^700 about 10^334. The result has to be built from the logarithm, whose whole part
  // becomes the exponent and whose fraction gives the mantissa.
  const std::vector<Case> cases = {
      {1.15, 10000, 10000 * std::log10(1.15), false},
      {BigDouble(3, 50), 700, 700 * (50 + std::log10(3.0)), false},
      {BigDouble(5, 1), 1001, 1001 * std::log10(50.0), false},
      {5, -1000, -1000 * std::log10(5.0), false},  // would underflow a double to zero
      {-5, 1001, 1001 * std::log10(5.0), true},  // odd power keeps the sign
      {-5, 1000, 1000 * std::log10(5.0), false},
  };
  for (const auto& c : cases) {
    const BigDouble result = BigDouble::Pow(c.value, c.power);
    const std::string label = Describe(c.value) + "^" + std::to_string(c.power);
    // The logarithm of a negative amount is NaN, so a negative result is negated first and its
    // sign is checked apart. The tolerance is relative because the logarithms reach several tens
    // of thousands.
    EXPECT_NEAR(BigDouble::Log10(c.negative ? -result : result), c.expectedLog10, 1e-9 * std::fabs(c.expectedLog10))
        << label;
    EXPECT_EQ(result.Mantissa() < 0, c.negative) << label;
    EXPECT_GE(std::fabs(result.Mantissa()), 1) << label;
    EXPECT_LT(std::fabs(result.Mantissa()), 10) << label;
  }
}

TEST(BigDoublePow, ExtremesGiveInfinityZeroOrNaN) {
  EXPECT_EQ(BigDouble::Pow(0, -1).ToDouble(), INF);
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::Pow(BigDouble::NaN, 2)));
  EXPECT_TRUE(BigDouble::IsInfinity(BigDouble::Pow(BigDouble::PositiveInfinity, 3)));
  EXPECT_EQ(BigDouble::Pow(BigDouble::PositiveInfinity, -3).ToDouble(), 0);
  // An exponent of 1e18 times 100 is 1e20, beyond the int64 maximum of about 9.22e18, so the power
  // saturates to infinity or, with a negative power, to zero.
  EXPECT_EQ(BigDouble::Pow(BigDouble(2, 1'000'000'000'000'000'000), 100).ToString(), "Infinity");
  EXPECT_EQ(BigDouble::Pow(BigDouble(2, 1'000'000'000'000'000'000), -100).ToString(), "0");
  // The lowest int64 has no positive counterpart, so its sign cannot simply be flipped. The result
  // stops at -ExpLimit, which lies one above it.
  EXPECT_EQ(BigDouble::Pow(10, INT64_MIN_VALUE).Exponent(), -BigDouble::ExpLimit);
}

TEST(BigDoubleLog, LogarithmsOfMantissaAndExponent) {
  EXPECT_DOUBLE_EQ(BigDouble::Log10(BigDouble(2.5, 100)), 100 + std::log10(2.5));
  EXPECT_DOUBLE_EQ(BigDouble::Log(BigDouble(8), 2), 3);
  EXPECT_TRUE(std::isnan(BigDouble::Log(BigDouble(8), 0)));
  // The display form relies on whole powers of 1000 landing on their exact group.
  for (int64_t n = 1; n <= 3000; ++n) {
    const BigDouble power = BigDouble::Pow(1000, n);
    // The cast cuts off the fraction, so a logarithm of 1.9999999999 for a million would give
    // group 1 instead of 2. That is why the whole range is tested without a tolerance.
    ASSERT_EQ(static_cast<int64_t>(BigDouble::Log(power, 1000)), n) << n;
  }
}

TEST(BigDoubleTests, NumberTests) {
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::NaN));
  EXPECT_FALSE(BigDouble::IsNaN(BigDouble::PositiveInfinity));
  EXPECT_TRUE(BigDouble::IsInfinity(BigDouble::NegativeInfinity));
  EXPECT_FALSE(BigDouble::IsInfinity(BigDouble(1, 400)));
  EXPECT_TRUE(BigDouble::IsZero(0.0));
  EXPECT_TRUE(BigDouble::IsZero(-0.0));
  // The zero test has no tolerance: even the smallest double counts as something.
  EXPECT_FALSE(BigDouble::IsZero(DENORM_MIN));
  EXPECT_TRUE(BigDouble::IsFinite(1e308));
  EXPECT_FALSE(BigDouble::IsFinite(INF));
  EXPECT_FALSE(BigDouble::IsFinite(std::nan("")));
  EXPECT_TRUE(BigDouble::IsInteger(-4.0));
  EXPECT_FALSE(BigDouble::IsInteger(2.5));
  EXPECT_FALSE(BigDouble::IsInteger(INF));
}

TEST(BigDoubleText, WritesTheStorageForm) {
  struct Case {
    BigDouble value;
    const char* text;
  };
  // Exponents from -6 to 20 in this table give the text of a double with up to fifteen digits, its
  // exponent padded to two places (1E-06). Outside them mantissa and exponent are written apart,
  // unpadded (7E-7). A mantissa that rounds up to ten carries into the exponent, as in 1E+31. Just
  // below ExpLimit that carry would reach the limit and read as infinity, so the mantissa stays at
  // 9.999999999999998.
  const std::vector<Case> cases = {
      {BigDouble(0, 0), "0"},
      {BigDouble(1.5, 3), "1500"},
      {BigDouble(1.234, 2), "123.4"},
      {BigDouble(5, -1), "0.5"},
      {BigDouble(1, -4), "0.0001"},
      {BigDouble(1, -5), "1E-05"},
      {BigDouble(1.5, 15), "1.5E+15"},
      {BigDouble(1, 20), "1E+20"},
      {BigDouble(1, 21), "1E+21"},
      {BigDouble(2.5, 100), "2.5E+100"},
      {BigDouble(7, -7), "7E-7"},
      {BigDouble(9.87654321, 400), "9.87654321E+400"},
      // beyond the examples
      {BigDouble(1, -6), "1E-06"},
      {BigDouble(-1.5, 3), "-1500"},
      {BigDouble(1.23456789012345678, 0), "1.23456789012346"},
      {BigDouble(9.999999999999999, 30), "1E+31"},  // the mantissa rounds up to ten
      {BigDouble(-9.999999999999999, -7), "-1E-06"},
      {BigDouble(9.999999999999999, BigDouble::ExpLimit - 1), "9.999999999999998E+9223372036854775806"},
      {BigDouble(1, 14), "100000000000000"},
      {BigDouble(-4.25, -2000), "-4.25E-2000"},
      {BigDouble(299) + 18, "317"},
      {BigDouble(1.5, BigDouble::ExpLimit), "Infinity"},
      {BigDouble(-1.5, BigDouble::ExpLimit), "-Infinity"},
      {BigDouble(1.5, -BigDouble::ExpLimit), "0"},
      {BigDouble::NaN, "NaN"},
      {BigDouble::PositiveInfinity, "Infinity"},
      {BigDouble::NegativeInfinity, "-Infinity"},
      {BigDouble(INF, 50), "InfinityE+50"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text) << Describe(c.value);
}

TEST(BigDoubleText, ParsesTheStorageForm) {
  struct Case {
    const char* text;
    double mantissa;
    int64_t exponent;
  };
  // Parsed text is normalised like any other amount, so 15E3 becomes 1.5e4. Spaces around a number
  // are accepted. The lowest int64 exponent is one below -ExpLimit and is raised to it.
  const std::vector<Case> cases = {
      {"1E+400", 1, 400},
      {"9.87654321E+400", 9.87654321, 400},
      {"-2.5E+100", -2.5, 100},
      {"7E-7", 7, -7},
      {"1E-05", 1, -5},
      {"1.5e-3", 1.5, -3},
      {"15E3", 1.5, 4},
      {"10E+30", 1, 31},
      {"123.4", 1.234, 2},
      {"317", 3.17, 2},
      {"0", 0, 0},
      {"-0", 0, 0},
      {"+5", 5, 0},
      {".5", 5, -1},
      {" 42 ", 4.2, 1},
      {"1E-9223372036854775808", 1, -BigDouble::ExpLimit},
  };
  for (const auto& c : cases) {
    const BigDouble value = BigDouble::Parse(c.text);
    EXPECT_DOUBLE_EQ(value.Mantissa(), c.mantissa) << c.text;
    EXPECT_EQ(value.Exponent(), c.exponent) << c.text;
  }
  EXPECT_TRUE(BigDouble::IsNaN(BigDouble::Parse("NaN")));
  EXPECT_TRUE(BigDouble::Parse("Infinity").Equals(BigDouble::PositiveInfinity));
  EXPECT_TRUE(BigDouble::Parse("-Infinity").Equals(BigDouble::NegativeInfinity));
  // ToString writes an infinity with exponent 50 in this form, so Parse has to take it back.
  EXPECT_TRUE(BigDouble::Parse("InfinityE+50").Equals(BigDouble::PositiveInfinity));
  // Four hundred nines are close to 1e400, so the conversion to double must end in infinity and
  // not in an error.
  EXPECT_EQ(BigDouble::Parse(std::string(400, '9')).ToDouble(), INF);
}

TEST(BigDoubleText, MalformedTextIsAnError) {
  // The special words must match exactly: other spellings, a leading space or a sign on NaN are
  // refused, though plain numbers may have spaces around them. Hexadecimal, group separators and
  // an exponent too large for an int64 are errors too.
  const std::vector<std::string> bad = {
      "abc",
      "",
      " ",
      "1e",
      "e5",
      "E",
      "1E+5.5",
      "1.2.3",
      "1,000",
      "1 000",
      "0x10",
      "inf",
      "infinity",
      "nan",
      " NaN",
      "-NaN",
      "1E99999999999999999999",
      "1e--5",
      "++1",
      "5$",
      "1E5E5",
      ".",
      "-",
      "1e 5x",
  };
  for (const auto& text : bad) {
    EXPECT_FALSE(BigDouble::TryParse(text).has_value()) << '"' << text << '"';
    // The error is caught by hand because its message is checked too; it has to quote the text
    // exactly as it was passed in.
    try {
      BigDouble::Parse(text);
      ADD_FAILURE() << "no error for \"" << text << '"';
    } catch (const BigDoubleFormatError& error) {
      EXPECT_EQ(std::string(error.what()), "Invalid argument: " + text);
    }
  }
  // The cast gives the null pointer the type of a C string; null must raise the same error as
  // malformed text.
  EXPECT_THROW(BigDouble::Parse(static_cast<const char*>(nullptr)), BigDoubleFormatError);
}

TEST(BigDoubleText, EveryFiniteValueSurvivesTheRoundTrip) {
  std::mt19937_64 generator(20240611);
  std::uniform_real_distribution<double> mantissas(1, 10);
  std::uniform_int_distribution<int64_t> exponents(-2000, 2000);
  for (int i = 0; i < 5000; ++i) {
    const double sign = i % 3 == 0 ? -1 : 1;
    // Half the exponents near zero, where the text goes through ToDouble.
    const int64_t exponent = i % 2 == 0 ? exponents(generator) : exponents(generator) % 30;
    const BigDouble value(sign * mantissas(generator), exponent);
    const std::string text = value.ToString();
    const BigDouble back = BigDouble::Parse(text);
    // The text holds about fifteen digits, so the value read back may differ in the last bits. The
    // ratio is near 1 even for exponents of 2000, where neither amount fits a double.
    const double ratio = (back / value).ToDouble();
    ASSERT_NEAR(ratio, 1, 1e-14) << Describe(value) << " -> " << text;
  }
}

// A stored amount is read and written again at every start: once written, its text must not
// drift (a mantissa that rounds up to ten once came back as "10E+30", then "1E+31").
TEST(BigDoubleText, WrittenTextReadsBackToTheSameText) {
  std::vector<BigDouble> values = {
      BigDouble(9.999999999999999, 25),
      BigDouble(9.999999999999998, -7),
      BigDouble(-9.999999999999999, 21),
      BigDouble(9.9999999999999947, 40),
      BigDouble(9.999999999999995, 40),
      BigDouble(0.9999999999999999, 30),
      BigDouble(1, BigDouble::ExpLimit - 1),
      BigDouble(9.999999999999999, BigDouble::ExpLimit - 1),
      BigDouble(9.999999999999999, -BigDouble::ExpLimit + 1),
      BigDouble(1) / BigDouble(3),
      BigDouble(2, 300) / 7,
      BigDouble(DENORM_MIN),
      BigDouble(INF, 50),
      BigDouble::NaN,
      BigDouble::NegativeInfinity,
      BigDouble(9.9999999e-316),  // normalising the subnormal leaves a mantissa above ten
      BigDouble(-3.3e-320),
      BigDouble(1.0000000000000002e-310),
  };
  std::mt19937_64 generator(20261225);
  std::uniform_real_distribution<double> mantissas(1, 10);
  std::uniform_int_distribution<int64_t> exponents(-40, 40);
  for (int i = 0; i < 5000; ++i) {
    // Every fourth mantissa lies within a few steps below ten, where rounding to the written
    // digits is most likely to carry.
    const double m = i % 4 == 0 ? std::nextafter(10.0, 0.0) - (i % 7) * 1e-15 : mantissas(generator);
    // Every fifth exponent is multiplied by 1e15. That reaches 4e16 at most, well inside an int64
    // but far outside a double.
    values.emplace_back(i % 3 == 0 ? -m : m, exponents(generator) * (i % 5 == 0 ? 1'000'000'000'000'000 : 1));
  }
  for (const BigDouble& value : values) {
    const std::string text = value.ToString();
    const BigDouble back = BigDouble::Parse(text);
    ASSERT_EQ(back.ToString(), text) << Describe(value);
    // SameAmount subtracts the mantissas, which gives NaN for two infinities, so non-finite values
    // are held to the text comparison alone.
    if (std::isfinite(value.Mantissa())) {
      ASSERT_TRUE(SameAmount(back, value)) << Describe(value) << " -> " << text;
    }
  }
}

// Amounts from 1 to 1e21 are read through ToDouble, which snaps to a whole number less than
// 1e-10 away: the text of an amount just outside that reach must not read back inside it.
TEST(BigDoubleText, AnAmountJustShortOfAWholeNumberKeepsItsText) {
  // The first value is about 1.005e-10 short of 120. Rounded to fifteen digits it would read
  // 119.9999999999, which is 1e-10 short and sits on the edge of the snap.
  for (double value : {119.99999999989952, 119.99999999989964, -119.99999999989952}) {
    const std::string text = BigDouble(value).ToString();
    EXPECT_EQ(BigDouble::Parse(text).ToString(), text) << text;
  }
}

// Normalising a subnormal double divides by a subnormal power of ten, which can leave the
// mantissa well outside 1 to 10 (10.05 for 201 × 2^-1074); its text must keep its digits.
TEST(BigDoubleText, ASubnormalAmountKeepsItsDigits) {
  // As a double, 1e-322 is 20 steps of 2^-1074, so 201 steps divided by it give the mantissa
  // 10.05, though the true quotient is below ten.
  for (double value : {std::ldexp(201.0, -1074), std::ldexp(1.0, -1074), 1e-320, 3e-310}) {
    const BigDouble amount(value);
    const std::string text = amount.ToString();
    EXPECT_NEAR((BigDouble::Parse(text) / amount).ToDouble(), 1, 1e-14) << text;
    EXPECT_EQ(BigDouble::Parse(text).ToString(), text);
  }
}

// Normalising can leave a mantissa of ten just below the top exponent: that amount reads
// as the limit, so it is written as the limit instead of a text that changes once read.
TEST(BigDoubleText, AnAmountNormalisedToTheTopExponentIsWrittenAsTheLimit) {
  // The mantissa is just under 1e24, and 23 places added to the written exponent make ExpLimit -
  // 1. Rounding up to ten there would need the next exponent, which is the limit itself.
  const BigDouble amount = BigDouble::Parse("999999999999999900000000E9223372036854775783");
  const std::string text = amount.ToString();
  EXPECT_EQ(text, "Infinity");
  EXPECT_EQ(BigDouble::Parse(text).ToString(), text);
  EXPECT_EQ((-amount).ToString(), "-Infinity");
}

TEST(BigDoubleDisplay, ShowsGroupsOfThreeDigitsWithSuffixes) {
  struct Case {
    BigDouble value;
    const char* text;
  };
  // The exponent is split into groups of three: K, M, B and T for the first four, then letters.
  // For 1e400, 400 = 133 * 3 + 1 leaves 10 in front; 133 - 5 = 128 = 4 * 26 + 24 gives E and Y.
  // The group is chosen before rounding to two decimals, so 999999 shows as 1000K and not 1M. The
  // -5000 case stays ungrouped.
  const std::vector<Case> cases = {
      {0, "0"},
      {999, "999"},
      {999.994, "999.99"},
      {999.996, "1000"},
      {1000, "1K"},
      {1234.5, "1.23K"},
      {999999, "1000K"},
      {1e6, "1M"},
      {1.5e15, "1.5A"},
      {1e18, "1B"},
      {BigDouble(2.5, 93), "2.5BA"},
      {BigDouble(1, 2043), "1AAA"},
      {-5000, "-5000"},
      // beyond the examples
      {12.345, "12.35"},
      {0.004, "0"},
      {0.005, "0.01"},
      {-0.001, "0"},
      {1.05, "1.05"},
      {1e9, "1B"},
      {4.5e12, "4.5T"},
      {BigDouble(1, 90), "1Z"},
      {BigDouble(1, 93), "1BA"},
      {BigDouble(1, 96), "1BB"},
      {BigDouble(1, 171), "1CA"},
      {BigDouble(1, 2040), "1ZZ"},
      {BigDouble(1, 2046), "1AAB"},
      {BigDouble(1, 400), "10EY"},
      {BigDouble::NaN, "NaN"},
      {BigDouble::PositiveInfinity, "Infinity"},
      {BigDouble(INF, 50), "Infinity"},
      {BigDouble(-INF, 50), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToGameNotation(), c.text) << Describe(c.value);
  // The appending form writes the same text after what the buffer holds, and a buffer
  // that is already large enough is not grown again.
  std::string buffer;
  buffer.reserve(64);
  // The address of the buffer's storage is remembered; a reallocation during the loop would
  // normally move it and show in the last check.
  const char* kept = buffer.data();
  for (const auto& c : cases) {
    // Assigning a short text keeps the reserved capacity, so the buffer is reset without giving
    // its storage up.
    buffer.assign("x ");
    c.value.AppendGameNotation(buffer);
    EXPECT_EQ(buffer, std::string("x ") + c.text) << Describe(c.value);
  }
  EXPECT_EQ(kept, buffer.data());
}

TEST(BigDoubleDisplay, FollowsTheDeviceDecimalSeparator) {
  device::NumberFormat german;
  german.decimalSeparator = ",";
  german.groupSeparator = ".";
  // The guard lives until the end of the test, so the comma does not leak into other tests that
  // expect a point.
  ScopedNumberFormat scoped(german);
  EXPECT_EQ(BigDouble(1234.5).ToGameNotation(), "1,23K");
  EXPECT_EQ(BigDouble(999.5).ToGameNotation(), "999,5");
  // The group separator is set to a point but must not turn up: the suffix takes the place of
  // grouping.
  EXPECT_EQ(BigDouble(12345678).ToGameNotation(), "12,35M");
  EXPECT_EQ(BigDouble(1.5, 40).ToString(), "1.5E+40");  // the stored form never changes
}

TEST(BigDoubleDisplay, ExponentsBeyondThirtyTwoBitGroupsStillShow) {
  // The exponent makes 3e12 groups of three, far more than 32 bits can count. It divides evenly by
  // three, so the number in front of the letters is exactly 1.
  const std::string text = BigDouble(1, 9'000'000'000'000).ToGameNotation();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.front(), '1');
  // The exact suffix is left open; what counts is that nothing but capital letters follows the
  // digit, which a wrapped group number could break.
  for (size_t i = 1; i < text.size(); ++i) EXPECT_TRUE(text[i] >= 'A' && text[i] <= 'Z') << text;
}
