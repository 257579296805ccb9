#pragma once
#include <array>
#include <bit>
#include <concepts>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace driftline {

// Thrown by BigDouble::Parse for text that is not an amount. The message is
// "Invalid argument: " followed by the text.
class BigDoubleFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An amount that can grow without bound: mantissa × 10^exponent, with a double mantissa and a
// signed 64-bit exponent. Values are immutable and cheap to copy.
//
// Normal form: zero is (0, 0); a finite non-zero value has 1 <= |mantissa| < 10 (rounding of
// the last division may leave it a hair outside); NaN and infinities keep their exponent.
// Exponent arithmetic saturates at ±ExpLimit instead of wrapping.
class BigDouble {
 public:
  static constexpr double Tolerance = 1e-18;
  static constexpr int64_t MaxSignificantDigits = 17;
  static constexpr int64_t ExpLimit = std::numeric_limits<int64_t>::max();
  static constexpr int64_t DoubleExpMax = 308;
  static constexpr int64_t DoubleExpMin = -324;

  static const BigDouble Zero;
  static const BigDouble One;
  static const BigDouble NaN;
  static const BigDouble PositiveInfinity;
  static const BigDouble NegativeInfinity;

  // Display suffixes of the first thousands groups; letters take over from units.size().
  static constexpr std::array<std::string_view, 5> units = {"", "K", "M", "B", "T"};

  // The correctly rounded doubles 10^-323 … 10^308.
  struct PowersOf10 {
    static constexpr int IndexOf0 = 323;
    static constexpr int Size = 632;
    static const double values[Size];
    // Throws std::out_of_range for a power outside -323…308.
    static double Lookup(int64_t power);
  };

  constexpr BigDouble() noexcept = default;
  BigDouble(double mantissa, int64_t exponent) noexcept : BigDouble(Normalize(mantissa, exponent)) {}
  BigDouble(double value) noexcept : BigDouble(FromDouble(value)) {}  // NOLINT: amounts convert implicitly
  template <typename T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, double> && !std::is_same_v<T, bool>) BigDouble(T value)
  noexcept : BigDouble(static_cast<double>(value)) {}  // NOLINT
  BigDouble(bool) = delete;

  double Mantissa() const noexcept { return mantissa_; }
  int64_t Exponent() const noexcept { return exponent_; }

  static BigDouble Normalize(double mantissa, int64_t exponent) noexcept;

  double ToDouble() const noexcept;
  // Storage text form: "0", "1500", "123.4", "1E-05", "1.5E+15", "9.87654321E+400", "NaN",
  // "Infinity". Parse reads back everything written here.
  std::string ToString() const;
  void AppendString(std::string& out) const;  // the same text, appended
  // Reads [sign]digits[.digits] with an optional E or e and a signed 64-bit exponent, or
  // "NaN", "Infinity", "-Infinity"; surrounding blanks are allowed, group separators are
  // not. Throws BigDoubleFormatError for a null or malformed text (or one that reads as NaN
  // other than "NaN" itself).
  static BigDouble Parse(std::string_view text);
  static BigDouble Parse(const char* text);
  // The same reading without throwing: nullopt where Parse would throw.
  static std::optional<BigDouble> TryParse(std::string_view text) noexcept;
  // Display form: "999.99", "1.23K", "1000K", "1M", "1.5A", "2.5BA", in the device's
  // current number format.
  std::string ToGameNotation() const;
  // The same text appended to out: per-frame labels build into a kept buffer with it.
  void AppendGameNotation(std::string& out) const;

  bool Equals(const BigDouble& other) const noexcept;
  static BigDouble Min(const BigDouble& a, const BigDouble& b) noexcept;
  // value^power. When the mantissa's power overflows or underflows a double (9^400) the
  // result is built from logarithms instead.
  static BigDouble Pow(const BigDouble& value, int64_t power) noexcept;
  template <std::floating_point T>
  static BigDouble Pow(const BigDouble& value, T power) = delete;  // powers are whole numbers
  static double Log(const BigDouble& value, double base) noexcept;
  static double Log10(const BigDouble& value) noexcept;

  // floor(log10(a)) for a finite a > 0, where 10^k means the table's double.
  static int64_t FloorLog10(double a) noexcept;

  static bool IsNaN(const BigDouble& value) noexcept { return std::isnan(value.mantissa_); }
  static bool IsInfinity(const BigDouble& value) noexcept { return std::isinf(value.mantissa_); }
  static bool IsZero(double value) noexcept { return value == 0; }
  static bool IsFinite(double value) noexcept { return std::isfinite(value); }
  static bool IsInteger(double value) noexcept { return std::isfinite(value) && value == std::trunc(value); }

  friend BigDouble operator+(const BigDouble& a, const BigDouble& b) noexcept;
  friend BigDouble operator-(const BigDouble& a, const BigDouble& b) noexcept { return a + (-b); }
  friend BigDouble operator*(const BigDouble& a, const BigDouble& b) noexcept;
  friend BigDouble operator/(const BigDouble& a, const BigDouble& b) noexcept { return a * Reciprocate(b); }
  BigDouble operator-() const noexcept { return Raw(-mantissa_, exponent_); }
  BigDouble& operator+=(const BigDouble& b) noexcept { return *this = *this + b; }
  BigDouble& operator-=(const BigDouble& b) noexcept { return *this = *this - b; }
  BigDouble& operator*=(const BigDouble& b) noexcept { return *this = *this * b; }
  BigDouble& operator/=(const BigDouble& b) noexcept { return *this = *this / b; }

  // NaN is unordered: every comparison with it is false.
  friend bool operator<(const BigDouble& a, const BigDouble& b) noexcept;
  friend bool operator>(const BigDouble& a, const BigDouble& b) noexcept { return b < a; }
  friend bool operator<=(const BigDouble& a, const BigDouble& b) noexcept { return !IsNaN(a) && !IsNaN(b) && !(b < a); }
  friend bool operator>=(const BigDouble& a, const BigDouble& b) noexcept { return !IsNaN(a) && !IsNaN(b) && !(a < b); }
  // Equals, for convenience.
  friend bool operator==(const BigDouble& a, const BigDouble& b) noexcept { return a.Equals(b); }

 private:
  double mantissa_ = 0;
  int64_t exponent_ = 0;

  constexpr BigDouble(double m, int64_t e, int /*raw*/) noexcept : mantissa_(m), exponent_(e) {}
  static constexpr BigDouble Raw(double m, int64_t e) noexcept { return BigDouble(m, e, 0); }
  static BigDouble FromDouble(double value) noexcept;
  void AppendAsDouble(std::string& out) const;
  static BigDouble Reciprocate(const BigDouble& b) noexcept {
    return Normalize(1 / b.mantissa_, NegateExponent(b.exponent_));
  }
  static BigDouble PowReal(const BigDouble& value, double x) noexcept;
  static BigDouble PowerOfTen(double power) noexcept;
  void AppendScientific(std::string& out) const;

  // Exponent arithmetic kept within ±ExpLimit; the smallest int64 is reserved for NaN. An
  // exponent at the limit stays there, like an infinity: the text form reads it as one.
  static int64_t AddExponents(int64_t a, int64_t b) noexcept {
    if (a == ExpLimit || a == -ExpLimit) return a;
    if (b == ExpLimit || b == -ExpLimit) return b;
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) return a > 0 ? ExpLimit : -ExpLimit;
    return sum == std::numeric_limits<int64_t>::min() ? -ExpLimit : sum;
  }
  static int64_t NegateExponent(int64_t e) noexcept { return e == std::numeric_limits<int64_t>::min() ? ExpLimit : -e; }
  // Exponents this small can be added without any overflow check.
  static bool IsSmallExponent(int64_t e) noexcept {
    return static_cast<uint64_t>(e) + (uint64_t{1} << 61) < (uint64_t{1} << 62);
  }
  static bool LessNonFinite(const BigDouble& a, const BigDouble& b) noexcept;
  // low <= magnitude < high for non-negative doubles (NaN is outside), in one comparison.
  static bool InRange(double magnitude, double low, double high) noexcept {
    return std::bit_cast<uint64_t>(magnitude) - std::bit_cast<uint64_t>(low) <
           std::bit_cast<uint64_t>(high) - std::bit_cast<uint64_t>(low);
  }
  // Normalize kept out of the inline fast paths, which rarely need it.
  static BigDouble NormalizeOutOfLine(double mantissa, int64_t exponent) noexcept;
  // Addition step by step, for zeros, non-finite and other unusual mantissas.
  static BigDouble AddSpecial(const BigDouble& a, const BigDouble& b) noexcept;
};

inline constexpr BigDouble BigDouble::Zero = BigDouble::Raw(0, 0);
inline constexpr BigDouble BigDouble::One = BigDouble::Raw(1, 0);
inline constexpr BigDouble BigDouble::NaN = BigDouble::Raw(std::numeric_limits<double>::quiet_NaN(),
                                                           std::numeric_limits<int64_t>::min());
inline constexpr BigDouble BigDouble::PositiveInfinity = BigDouble::Raw(std::numeric_limits<double>::infinity(), 0);
inline constexpr BigDouble BigDouble::NegativeInfinity = BigDouble::Raw(-std::numeric_limits<double>::infinity(), 0);

// Decimal text of doubles without the C locale.
struct NumberText {
  // Rounded to 15 significant digits; fixed notation for decimal exponents -4…14, else
  // d.ddE+XX. Always "." and no group separators. "NaN", "Infinity", "-Infinity".
  static void AppendGeneral(std::string& out, double value);
  static std::string General(double value);
  // The patterns "0.##" (groupSeparator empty) and "#,##0.##": at most two decimals, half
  // away from zero on the 15-significant-digit form, trailing zeros dropped.
  static std::string TwoDecimals(double value, std::string_view decimalSeparator, std::string_view groupSeparator);
  static void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSeparator,
                                std::string_view groupSeparator);
};

inline int64_t BigDouble::FloorLog10(double a) noexcept {
  const auto bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>(bits >> 52);
  const int e2 = biased != 0 ? biased - 1023 : -1011 - std::countl_zero(bits);
  // floor(e2 × log10 2), exact over the whole double range.
  const int k0 = (e2 * 78913) >> 18;
  if (k0 < -PowersOf10::IndexOf0) {
    return a >= PowersOf10::values[0] ? -PowersOf10::IndexOf0 : DoubleExpMin;
  }
  if (k0 < DoubleExpMax && a >= PowersOf10::values[k0 + 1 + PowersOf10::IndexOf0]) return k0 + 1;
  return k0;
}

inline BigDouble BigDouble::Normalize(double m, int64_t e) noexcept {
  if (m >= 1 && m < 10) return Raw(m, e);
  if (!std::isfinite(m)) return Raw(m, e);
  const double a = std::fabs(m);
  if (a == 0) return Zero;
  const int64_t k = FloorLog10(a);
  const double scaled = k == DoubleExpMin ? (m * 10) / PowersOf10::values[0]
                                          : m / PowersOf10::values[k + PowersOf10::IndexOf0];
  return Raw(scaled, AddExponents(e, k));
}

inline BigDouble BigDouble::FromDouble(double value) noexcept {
  if (std::isnan(value)) return NaN;
  if (std::isinf(value)) return value > 0 ? PositiveInfinity : NegativeInfinity;
  return Normalize(value, 0);
}

inline BigDouble operator+(const BigDouble& a, const BigDouble& b) noexcept {
  using P = BigDouble::PowersOf10;
  // Two normal-form mantissas multiply to 1…100; zeros, infinities, NaN and anything odd take
  // the step-by-step route.
  if (!BigDouble::InRange(std::fabs(a.mantissa_ * b.mantissa_), 1.0, 100.0)) [[unlikely]] {
    return BigDouble::AddSpecial(a, b);
  }
  const bool bBigger = b.exponent_ > a.exponent_;
  const BigDouble& big = bBigger ? b : a;
  const BigDouble& small = bBigger ? a : b;
  const uint64_t gap = static_cast<uint64_t>(big.exponent_) - static_cast<uint64_t>(small.exponent_);
  if (gap > BigDouble::MaxSignificantDigits) return big;
  // 15 significant digits of the bigger operand, rounded half to even: |sum| < 2^51, where
  // adding and removing 1.5 × 2^52 leaves the nearest integer.
  const double sum = 1e14 * big.mantissa_ + 1e14 * small.mantissa_ * P::values[P::IndexOf0 - gap];
  const double s = (sum + 0x1.8p52) - 0x1.8p52;
  const double magnitude = std::fabs(s);
  if (BigDouble::InRange(magnitude, 1e14, 1e16) && BigDouble::IsSmallExponent(big.exponent_)) [[likely]] {
    const bool carry = magnitude >= 1e15;
    return BigDouble::Raw(s / (carry ? 1e15 : 1e14), big.exponent_ + carry);
  }
  return BigDouble::NormalizeOutOfLine(s, BigDouble::AddExponents(big.exponent_, -14));
}

inline BigDouble operator*(const BigDouble& a, const BigDouble& b) noexcept {
  const double p = a.mantissa_ * b.mantissa_;
  const double magnitude = std::fabs(p);
  if (magnitude >= 1 && magnitude < 100 && BigDouble::IsSmallExponent(a.exponent_) &&
      BigDouble::IsSmallExponent(b.exponent_)) [[likely]] {
    const bool carry = magnitude >= 10;
    return BigDouble::Raw(p / (carry ? 10.0 : 1.0), a.exponent_ + b.exponent_ + carry);
  }
  return BigDouble::NormalizeOutOfLine(p, BigDouble::AddExponents(a.exponent_, b.exponent_));
}

inline bool operator<(const BigDouble& a, const BigDouble& b) noexcept {
  if (!std::isfinite(a.mantissa_) || !std::isfinite(b.mantissa_)) [[unlikely]] {
    return BigDouble::LessNonFinite(a, b);
  }
  if (a.mantissa_ == 0) return b.mantissa_ > 0;
  if (b.mantissa_ == 0) return a.mantissa_ < 0;
  if (a.exponent_ == b.exponent_) return a.mantissa_ < b.mantissa_;
  if (a.mantissa_ > 0) return a.exponent_ < b.exponent_ && b.mantissa_ > 0;
  return a.exponent_ > b.exponent_ || b.mantissa_ > 0;
}

inline bool BigDouble::Equals(const BigDouble& other) const noexcept {
  if (std::isnan(mantissa_) || std::isnan(other.mantissa_)) return false;
  if (std::isinf(mantissa_) || std::isinf(other.mantissa_)) return mantissa_ == other.mantissa_;
  return exponent_ == other.exponent_ && std::fabs(mantissa_ - other.mantissa_) < Tolerance;
}

}  // namespace driftline
