#include "primitives/BigDouble.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numbers>

#include "device/NumberFormat.h"

namespace driftline {

// Each entry is the compiler's reading of the literal 1eN, i.e. the correctly rounded double.
// clang-format off
const double BigDouble::PowersOf10::values[BigDouble::PowersOf10::Size] = {
    1e-323, 1e-322, 1e-321, 1e-320, 1e-319, 1e-318, 1e-317, 1e-316, 1e-315, 1e-314,
    1e-313, 1e-312, 1e-311, 1e-310, 1e-309, 1e-308, 1e-307, 1e-306, 1e-305, 1e-304,
    1e-303, 1e-302, 1e-301, 1e-300, 1e-299, 1e-298, 1e-297, 1e-296, 1e-295, 1e-294,
    1e-293, 1e-292, 1e-291, 1e-290, 1e-289, 1e-288, 1e-287, 1e-286, 1e-285, 1e-284,
    1e-283, 1e-282, 1e-281, 1e-280, 1e-279, 1e-278, 1e-277, 1e-276, 1e-275, 1e-274,
    1e-273, 1e-272, 1e-271, 1e-270, 1e-269, 1e-268, 1e-267, 1e-266, 1e-265, 1e-264,
    1e-263, 1e-262, 1e-261, 1e-260, 1e-259, 1e-258, 1e-257, 1e-256, 1e-255, 1e-254,
    1e-253, 1e-252, 1e-251, 1e-250, 1e-249, 1e-248, 1e-247, 1e-246, 1e-245, 1e-244,
    1e-243, 1e-242, 1e-241, 1e-240, 1e-239, 1e-238, 1e-237, 1e-236, 1e-235, 1e-234,
    1e-233, 1e-232, 1e-231, 1e-230, 1e-229, 1e-228, 1e-227, 1e-226, 1e-225, 1e-224,
    1e-223, 1e-222, 1e-221, 1e-220, 1e-219, 1e-218, 1e-217, 1e-216, 1e-215, 1e-214,
    1e-213, 1e-212, 1e-211, 1e-210, 1e-209, 1e-208, 1e-207, 1e-206, 1e-205, 1e-204,
    1e-203, 1e-202, 1e-201, 1e-200, 1e-199, 1e-198, 1e-197, 1e-196, 1e-195, 1e-194,
    1e-193, 1e-192, 1e-191, 1e-190, 1e-189, 1e-188, 1e-187, 1e-186, 1e-185, 1e-184,
    1e-183, 1e-182, 1e-181, 1e-180, 1e-179, 1e-178, 1e-177, 1e-176, 1e-175, 1e-174,
    1e-173, 1e-172, 1e-171, 1e-170, 1e-169, 1e-168, 1e-167, 1e-166, 1e-165, 1e-164,
    1e-163, 1e-162, 1e-161, 1e-160, 1e-159, 1e-158, 1e-157, 1e-156, 1e-155, 1e-154,
    1e-153, 1e-152, 1e-151, 1e-150, 1e-149, 1e-148, 1e-147, 1e-146, 1e-145, 1e-144,
    1e-143, 1e-142, 1e-141, 1e-140, 1e-139, 1e-138, 1e-137, 1e-136, 1e-135, 1e-134,
    1e-133, 1e-132, 1e-131, 1e-130, 1e-129, 1e-128, 1e-127, 1e-126, 1e-125, 1e-124,
    1e-123, 1e-122, 1e-121, 1e-120, 1e-119, 1e-118, 1e-117, 1e-116, 1e-115, 1e-114,
    1e-113, 1e-112, 1e-111, 1e-110, 1e-109, 1e-108, 1e-107, 1e-106, 1e-105, 1e-104,
    1e-103, 1e-102, 1e-101, 1e-100, 1e-99, 1e-98, 1e-97, 1e-96, 1e-95, 1e-94,
    1e-93, 1e-92, 1e-91, 1e-90, 1e-89, 1e-88, 1e-87, 1e-86, 1e-85, 1e-84,
    1e-83, 1e-82, 1e-81, 1e-80, 1e-79, 1e-78, 1e-77, 1e-76, 1e-75, 1e-74,
    1e-73, 1e-72, 1e-71, 1e-70, 1e-69, 1e-68, 1e-67, 1e-66, 1e-65, 1e-64,
    1e-63, 1e-62, 1e-61, 1e-60, 1e-59, 1e-58, 1e-57, 1e-56, 1e-55, 1e-54,
    1e-53, 1e-52, 1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44,
    1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34,
    1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24,
    1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14,
    1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
    1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
    1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16,
    1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26,
    1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36,
    1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46,
    1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56,
    1e57, 1e58, 1e59, 1e60, 1e61, 1e62, 1e63, 1e64, 1e65, 1e66,
    1e67, 1e68, 1e69, 1e70, 1e71, 1e72, 1e73, 1e74, 1e75, 1e76,
    1e77, 1e78, 1e79, 1e80, 1e81, 1e82, 1e83, 1e84, 1e85, 1e86,
    1e87, 1e88, 1e89, 1e90, 1e91, 1e92, 1e93, 1e94, 1e95, 1e96,
    1e97, 1e98, 1e99, 1e100, 1e101, 1e102, 1e103, 1e104, 1e105, 1e106,
    1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116,
    1e117, 1e118, 1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126,
    1e127, 1e128, 1e129, 1e130, 1e131, 1e132, 1e133, 1e134, 1e135, 1e136,
    1e137, 1e138, 1e139, 1e140, 1e141, 1e142, 1e143, 1e144, 1e145, 1e146,
    1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155, 1e156,
    1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166,
    1e167, 1e168, 1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176,
    1e177, 1e178, 1e179, 1e180, 1e181, 1e182, 1e183, 1e184, 1e185, 1e186,
    1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194, 1e195, 1e196,
    1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206,
    1e207, 1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216,
    1e217, 1e218, 1e219, 1e220, 1e221, 1e222, 1e223, 1e224, 1e225, 1e226,
    1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233, 1e234, 1e235, 1e236,
    1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256,
    1e257, 1e258, 1e259, 1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266,
    1e267, 1e268, 1e269, 1e270, 1e271, 1e272, 1e273, 1e274, 1e275, 1e276,
    1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285, 1e286,
    1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296,
    1e297, 1e298, 1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306,
    1e307, 1e308,
};
// clang-format on

double BigDouble::PowersOf10::Lookup(int64_t power) {
  if (power < -IndexOf0 || power > DoubleExpMax) {
    throw std::out_of_range("PowersOf10: power " + std::to_string(power) + " out of range");
  }
  return values[power + IndexOf0];
}

namespace {

constexpr double INT64_BOUND = 9.223372036854776e18;  // 2^63

__extension__ typedef unsigned __int128 Uint128;

constexpr int FAST_POWERS = 23;

// 10^0 … 10^22 as 128-bit integers.
constexpr std::array<Uint128, FAST_POWERS> POWERS_OF_TEN = [] {
  std::array<Uint128, FAST_POWERS> powers{};
  Uint128 power = 1;
  for (Uint128& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

constexpr uint64_t SMALLEST_15_DIGITS = 100'000'000'000'000;
constexpr uint64_t LARGEST_15_DIGITS_PLUS_ONE = 1'000'000'000'000'000;

// "00" … "99".
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The 15 significant digits of a finite non-zero double: value = ±d.dddd × 10^exponent,
// rounded to nearest with ties to even, as printf rounds.
struct Digits {
  bool negative = false;
  std::array<char, 15> digits{};
  int exponent = 0;
  // Significant digits without the trailing zeros (at least 1).
  size_t Count() const {
    size_t count = digits.size();
    while (count > 1 && digits[count - 1] == '0') --count;
    return count;
  }
};

// Exact in 128-bit integers: magnitude × 10^(14 - x) is below 2^53 × 10^22 < 2^128 for
// magnitudes from 1e-8 to 1e15, which hold nearly every amount the game writes. False
// outside that range.
bool FastDigits(double magnitude, uint64_t& digits, int& exponent) {
  if (!(magnitude >= 1e-8 && magnitude < 1e15)) return false;
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - static_cast<int>(bits >> 52);  // magnitude = significand / 2^shift, 3…80
  int x = static_cast<int>(BigDouble::FloorLog10(magnitude));
  const Uint128 scaled = Uint128{significand} * POWERS_OF_TEN[static_cast<size_t>(14 - x)];
  // Rounded to nearest, ties to the even quotient, without a branch to mispredict.
  const Uint128 half = Uint128{1} << (shift - 1);
  const Uint128 quotient = (scaled + (half - 1) + ((scaled >> shift) & 1)) >> shift;
  auto d = static_cast<uint64_t>(quotient);
  if (d == LARGEST_15_DIGITS_PLUS_ONE) {
    d = SMALLEST_15_DIGITS;
    ++x;
  }
  digits = d;
  exponent = x;
  return true;
}

// The fifteen digits of a mantissa from 1 to 10 (exclusive), false when they round up to
// ten: FastDigits with its power of ten known.
bool MantissaDigits(double magnitude, uint64_t& digits) {
  if (!(magnitude >= 1 && magnitude < 10)) return false;
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - static_cast<int>(bits >> 52);  // 49…52
  const Uint128 scaled = Uint128{significand} * POWERS_OF_TEN[14];
  const Uint128 half = Uint128{1} << (shift - 1);
  digits = static_cast<uint64_t>((scaled + (half - 1) + ((scaled >> shift) & 1)) >> shift);
  return digits != LARGEST_15_DIGITS_PLUS_ONE;
}

void WritePair(uint64_t value, char* out) {
  out[0] = DIGIT_PAIRS[2 * value];
  out[1] = DIGIT_PAIRS[2 * value + 1];
}

void WriteFourDigits(uint64_t value, char* out) {
  WritePair(value / 100, out);
  WritePair(value % 100, out + 2);
}

// Two halves written side by side: shorter chains of divisions than digit after digit.
void WriteFifteenDigits(uint64_t value, char* out) {
  const uint64_t high = value / 100'000'000;  // 7 digits
  const uint64_t low = value % 100'000'000;  // 8 digits
  out[0] = static_cast<char>('0' + high / 1'000'000);
  WritePair(high / 10'000 % 100, out + 1);
  WriteFourDigits(high % 10'000, out + 3);
  WriteFourDigits(low / 10'000, out + 7);
  WriteFourDigits(low % 10'000, out + 11);
}

// The standard library's printf-style digits, for magnitudes outside the fast range.
void SlowDigits(double value, Digits& d) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t pos = d.negative ? 1 : 0;
  size_t count = 0;
  for (; text[pos] != 'e'; ++pos) {
    if (text[pos] != '.') d.digits[count++] = text[pos];
  }
  ++pos;  // 'e'
  const bool negativeExponent = text[pos] == '-';
  std::from_chars(text.data() + pos + 1, text.data() + text.size(), d.exponent);
  if (negativeExponent) d.exponent = -d.exponent;
}

Digits Decompose(double value) {
  Digits d;
  d.negative = std::signbit(value);
  uint64_t digits = 0;
  if (FastDigits(std::fabs(value), digits, d.exponent)) {
    WriteFifteenDigits(digits, d.digits.data());
  } else {
    SlowDigits(value, d);
  }
  return d;
}

// Writes the integer's decimal digits at out (room for 20); returns the end.
char* WriteInteger(char* out, int64_t value) { return std::to_chars(out, out + 20, value).ptr; }

bool AppendSymbol(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
  } else {
    return false;
  }
  return true;
}

void AppendInteger(std::string& out, int64_t value) {
  char buffer[24];
  out.append(buffer, WriteInteger(buffer, value));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Invariant double text without an exponent: [+-]digits[.digits], [+-].digits, [+-]Infinity or
// NaN. Too many digits read as infinity or zero, like any IEEE reading.
std::optional<double> ReadDouble(std::string_view text) {
  text = Trim(text);
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text == "Infinity") {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  size_t digits = 0;
  size_t points = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ptr != text.data() + text.size()) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; decide between overflow and underflow.
    const size_t firstNonZero = text.find_first_not_of("0.");
    const size_t point = text.find('.');
    const bool large = firstNonZero != std::string_view::npos &&
                       (point == std::string_view::npos || firstNonZero < point);
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<int64_t> ReadInt64(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  // Read the magnitude unsigned so that the smallest int64 is accepted too.
  uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude > maxPositive + (negative ? 1 : 0)) return std::nullopt;
  if (negative) return static_cast<int64_t>(0 - magnitude);
  return static_cast<int64_t>(magnitude);
}

std::string InvalidArgument(std::string_view text) { return "Invalid argument: " + std::string(text); }

// ToDouble's snap to a whole number less than 1e-10 away, for magnitudes below 2^51: adding
// and removing 1.5 × 2^52 rounds to the nearest integer, ties to even, as nearbyint does.
double WholeIfNear(double r) {
  const double q = (r + 0x1.8p52) - 0x1.8p52;
  return std::fabs(q - r) < 1e-10 ? q : r;
}

// Letters for the thousands groups from 5 on: A … Z, then BA … ZZ, then AAA …
char* WriteLetterSuffix(char* out, int64_t group) {
  char text[16];
  char* start = text + sizeof text;
  int64_t k = group - static_cast<int64_t>(BigDouble::units.size());
  int64_t remembered = 0;
  do {
    if (text + sizeof text - start >= 2) --k;
    *--start = static_cast<char>('A' + k % 26);
    remembered = k;
    k /= 26;
  } while (remembered > 25);
  return std::copy(start, text + sizeof text, out);
}

char* WriteGroupSuffix(char* out, int64_t group) {
  if (group < static_cast<int64_t>(BigDouble::units.size())) {
    const std::string_view unit = BigDouble::units[static_cast<size_t>(group)];
    return std::copy(unit.begin(), unit.end(), out);
  }
  return WriteLetterSuffix(out, group);
}

// Room for a two-decimal text of the fast range: 17 digits, their group separators, sign,
// decimal separator and two decimals, with separators of up to MAX_SEPARATOR bytes.
constexpr size_t MAX_SEPARATOR = 4;
constexpr size_t TWO_DECIMALS_ROOM = 64;

constexpr std::array<uint64_t, 20> POWERS_OF_TEN_64 = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t power = 1;
  for (uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// digits / 10^count, rounded half up: the digit-by-digit rounding looks at the first
// dropped digit alone, which is what adding half of 10^count decides. Amounts shown with
// a suffix drop 10 to 12 digits; those divide by constants, without a division.
uint64_t DropDigits(uint64_t digits, int count) {
  switch (count) {
    case 10: return (digits + 5'000'000'000) / 10'000'000'000;
    case 11: return (digits + 50'000'000'000) / 100'000'000'000;
    case 12: return (digits + 500'000'000'000) / 1'000'000'000'000;
    default: {
      const uint64_t dropped = POWERS_OF_TEN_64[static_cast<size_t>(count)];
      return (digits + dropped / 2) / dropped;
    }
  }
}

// "0.##" / "#,##0.##" from the fifteen digits: half away from zero at the second decimal,
// as the digit-by-digit rounding does. False outside the fast range of FastDigits (or for
// separators longer than MAX_SEPARATOR); out then is unchanged.
bool WriteTwoDecimals(char*& out, double value, std::string_view decimalSeparator, std::string_view groupSeparator) {
  uint64_t digits = 0;
  int x = 0;
  if (decimalSeparator.size() > MAX_SEPARATOR || groupSeparator.size() > MAX_SEPARATOR ||
      !FastDigits(std::fabs(value), digits, x)) {
    return false;
  }
  // The kept digits weigh down to 10^-2: hundredths of the value.
  const int keep = x + 3;
  uint64_t hundredths = 0;
  if (keep >= 15) {
    hundredths = digits * POWERS_OF_TEN_64[static_cast<size_t>(keep - 15)];
  } else if (keep >= 0) {
    hundredths = DropDigits(digits, 15 - keep);
  }
  char* end = out;
  if (hundredths == 0) {
    *end++ = '0';
    out = end;
    return true;
  }
  if (std::signbit(value)) *end++ = '-';
  if (groupSeparator.empty()) {
    end = std::to_chars(end, end + 24, hundredths / 100).ptr;
  } else {
    char whole[24];
    char* wholeEnd = std::to_chars(whole, whole + sizeof whole, hundredths / 100).ptr;
    const auto count = wholeEnd - whole;
    for (ptrdiff_t i = 0; i < count; ++i) {
      if (i > 0 && (count - i) % 3 == 0) end = std::copy(groupSeparator.begin(), groupSeparator.end(), end);
      *end++ = whole[i];
    }
  }
  const uint64_t fraction = hundredths % 100;
  if (fraction != 0) {
    end = std::copy(decimalSeparator.begin(), decimalSeparator.end(), end);
    *end++ = static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) *end++ = static_cast<char>('0' + fraction % 10);
  }
  out = end;
  return true;
}

}  // namespace

void NumberText::AppendGeneral(std::string& out, double value) {
  if (AppendSymbol(out, value)) return;
  if (value == 0) {
    out += '0';
    return;
  }
  const Digits d = Decompose(value);
  const size_t count = d.Count();
  const char* digits = d.digits.data();
  const int x = d.exponent;
  char text[40];
  char* end = text;
  if (d.negative) *end++ = '-';
  if (x > -5 && x < 15) {
    if (x >= 0) {
      const auto whole = static_cast<size_t>(x) + 1;
      for (size_t i = 0; i < whole; ++i) *end++ = i < count ? digits[i] : '0';
      if (count > whole) {
        *end++ = '.';
        end = std::copy(digits + whole, digits + count, end);
      }
    } else {
      *end++ = '0';
      *end++ = '.';
      end = std::fill_n(end, -x - 1, '0');
      end = std::copy(digits, digits + count, end);
    }
  } else {
    *end++ = digits[0];
    if (count > 1) {
      *end++ = '.';
      end = std::copy(digits + 1, digits + count, end);
    }
    *end++ = 'E';
    *end++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    if (magnitude < 10) *end++ = '0';
    end = WriteInteger(end, magnitude);
  }
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string NumberText::General(double value) {
  std::string out;
  AppendGeneral(out, value);
  return out;
}

std::string NumberText::TwoDecimals(double value, std::string_view decimalSeparator, std::string_view groupSeparator) {
  std::string out;
  AppendTwoDecimals(out, value, decimalSeparator, groupSeparator);
  return out;
}

void NumberText::AppendTwoDecimals(std::string& out, double value, std::string_view decimalSeparator,
                                   std::string_view groupSeparator) {
  if (AppendSymbol(out, value)) return;
  if (value == 0) {
    out += '0';
    return;
  }
  char text[TWO_DECIMALS_ROOM];
  char* end = text;
  if (WriteTwoDecimals(end, value, decimalSeparator, groupSeparator)) {
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  const Digits d = Decompose(value);
  // One place in front for a carry out of the first digit.
  std::array<char, 16> kept{};
  std::copy(d.digits.begin(), d.digits.end(), kept.begin() + 1);
  char* ds = kept.data() + 1;
  int size = static_cast<int>(d.digits.size());
  int x = d.exponent;
  // Digit i weighs 10^(x - i); keep those down to 10^-2 and round half away from zero.
  const int keep = x + 3;
  if (keep < 0) {
    out += '0';
    return;
  }
  if (keep < size) {
    const bool up = ds[keep] >= '5';
    size = keep;
    if (up) {
      int i = keep - 1;
      for (; i >= 0 && ds[i] == '9'; --i) ds[i] = '0';
      if (i >= 0) {
        ++ds[i];
      } else {
        *--ds = '1';
        ++size;
        ++x;
      }
    }
  }
  if (std::all_of(ds, ds + size, [](char c) { return c == '0'; })) {
    out += '0';
    return;
  }
  auto digitAt = [&](int i) { return i >= 0 && i < size ? ds[i] : '0'; };
  if (d.negative) out += '-';
  if (x < 0) {
    out += '0';
  } else if (groupSeparator.empty()) {
    const int written = std::min(x + 1, size);
    out.append(ds, static_cast<size_t>(written));
    out.append(static_cast<size_t>(x + 1 - written), '0');
  } else {
    for (int i = 0; i <= x; ++i) {
      if (i > 0 && (x - i + 1) % 3 == 0) out += groupSeparator;
      out += digitAt(i);
    }
  }
  const char tenths = digitAt(x + 1);
  const char hundredths = digitAt(x + 2);
  if (tenths != '0' || hundredths != '0') {
    out += decimalSeparator;
    out += tenths;
    if (hundredths != '0') out += hundredths;
  }
}

double BigDouble::ToDouble() const noexcept {
  if (std::isnan(mantissa_)) return std::numeric_limits<double>::quiet_NaN();
  if (exponent_ > DoubleExpMax) {
    return mantissa_ > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  }
  if (exponent_ < DoubleExpMin) return 0.0;
  if (exponent_ == DoubleExpMin) {
    return mantissa_ > 0 ? std::numeric_limits<double>::denorm_min() : -std::numeric_limits<double>::denorm_min();
  }
  const double r = mantissa_ * PowersOf10::values[exponent_ + PowersOf10::IndexOf0];
  if (!std::isfinite(r) || exponent_ < 0) return r;
  // Whole amounts come out whole: 1.2345 × 10^4 is 12345, not 12344.999999999998.
  const double q = std::nearbyint(r);
  return std::fabs(q - r) < 1e-10 ? q : r;
}

std::string BigDouble::ToString() const {
  std::string out;
  AppendString(out);
  return out;
}

void BigDouble::AppendString(std::string& out) const {
  if (std::isnan(mantissa_)) {
    out += "NaN";
  } else if (exponent_ == ExpLimit) {
    out += mantissa_ > 0 ? "Infinity" : "-Infinity";
  } else if (exponent_ <= -ExpLimit || mantissa_ == 0) {
    out += '0';
  } else if (exponent_ > -7 && exponent_ < 21) {
    AppendAsDouble(out);
  } else if (!std::isfinite(mantissa_)) {
    NumberText::AppendGeneral(out, mantissa_);
    out += 'E';
    if (exponent_ >= 0) out += '+';
    AppendInteger(out, exponent_);
  } else {
    AppendScientific(out);
  }
}

// The mantissa's 15 digits as d.ddd, their own power of ten moved into the exponent. A
// mantissa that rounds up to ten (9.999999999999999) or that normalising a subnormal left
// above it would otherwise be written "10E+30", read back as 1E+31 and written differently
// at the next save.
void BigDouble::AppendScientific(std::string& out) const {
  // Saved on every catch: a mantissa from 1 to 10 whose digits stay below ten, written
  // straight into one buffer.
  uint64_t digits = 0;
  if (MantissaDigits(std::fabs(mantissa_), digits)) {
    char text[48];
    char* first = text;
    if (mantissa_ < 0) *first++ = '-';
    WriteFifteenDigits(digits, first + 1);
    first[0] = first[1];
    first[1] = '.';
    char* end = first + 16;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    *end++ = 'E';
    if (exponent_ >= 0) *end++ = '+';
    end = WriteInteger(end, exponent_);
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  const Digits d = Decompose(mantissa_);
  int64_t shifted = 0;
  if (__builtin_add_overflow(exponent_, d.exponent, &shifted) || shifted >= ExpLimit || shifted <= -ExpLimit) {
    // The shift would reach the exponent the text reads as infinite or zero: the amount
    // keeps its exponent and the digits that read back to its mantissa, unless it is at
    // least ten times 10^(ExpLimit - 1), which reads back as the limit anyway.
    if (exponent_ > 0 && std::fabs(mantissa_) >= 10) {
      out += mantissa_ > 0 ? "Infinity" : "-Infinity";
      return;
    }
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, mantissa_).ptr);
    out += 'E';
    if (exponent_ >= 0) out += '+';
    AppendInteger(out, exponent_);
    return;
  }
  // Saved on every catch: built in a buffer of its own, not in a string.
  char text[48];
  char* end = text;
  if (d.negative) *end++ = '-';
  const size_t count = d.Count();
  *end++ = d.digits[0];
  if (count > 1) *end++ = '.';
  end = std::copy(d.digits.begin() + 1, d.digits.begin() + static_cast<std::ptrdiff_t>(count), end);
  if (shifted > -7 && shifted < 21) {
    // Now in the range written as a double: write what reading the text back would give.
    double value = 0;
    std::from_chars(text, end, value);
    Raw(value, shifted).AppendString(out);
    return;
  }
  *end++ = 'E';
  if (shifted >= 0) *end++ = '+';
  end = WriteInteger(end, shifted);
  out.append(text, static_cast<std::size_t>(end - text));
}

// The reader snaps what it reads to a whole number less than 1e-10 away (ToDouble); 15
// digits of 119.99999999989952 read as 119.9999999999, which it snaps to 120. Such a text
// is written as that whole number, so what is read back writes the same text.
void BigDouble::AppendAsDouble(std::string& out) const {
  const std::size_t start = out.size();
  const double value = ToDouble();
  NumberText::AppendGeneral(out, value);
  if (exponent_ < 0 || exponent_ >= 15) return;  // below 1 nothing snaps; from 1e15 the text is whole
  // From 1e5 the fifteen digits leave at most nine decimals, at least 1e-9 from a whole
  // number unless whole; further than 1e-9 from one the text cannot read back as one.
  if (std::fabs(value) >= 1e5 || std::fabs(value - std::nearbyint(value)) > 1e-9) return;
  const std::optional<double> text = ReadDouble(std::string_view(out).substr(start));
  if (!text) return;
  const double read = FromDouble(*text).ToDouble();
  if (read == std::trunc(read) && read != value) {
    out.resize(start);
    NumberText::AppendGeneral(out, read);
  }
}

std::optional<BigDouble> BigDouble::TryParse(std::string_view text) noexcept {
  size_t marker = 0;
  while (marker < text.size() && text[marker] != 'e' && text[marker] != 'E') ++marker;
  if (marker < text.size()) {
    const auto m = ReadDouble(text.substr(0, marker));
    const auto e = ReadInt64(text.substr(marker + 1));
    if (!m || !e) return std::nullopt;
    return Normalize(*m, AddExponents(*e, 0));
  }
  if (text == "NaN") return NaN;
  const auto value = ReadDouble(text);
  if (!value || std::isnan(*value)) return std::nullopt;
  return FromDouble(*value);
}

BigDouble BigDouble::Parse(std::string_view text) {
  if (auto value = TryParse(text)) return *value;
  throw BigDoubleFormatError(InvalidArgument(text));
}

BigDouble BigDouble::Parse(const char* text) {
  if (text == nullptr) throw BigDoubleFormatError(InvalidArgument("missing text"));
  return Parse(std::string_view(text));
}

std::string BigDouble::ToGameNotation() const {
  std::string out;
  AppendGameNotation(out);
  return out;
}

void BigDouble::AppendGameNotation(std::string& out) const {
  const auto& format = device::NumberFormat::Current();
  // The group of a normal-form amount from 1000 on is its exponent's thirds, as the
  // logarithm below gives it, unless the mantissa is within a hair of ten where a third
  // might round up, or the exponent is too large for a double to hold its fraction.
  if (mantissa_ >= 1 && mantissa_ < 9.99 && exponent_ >= 3 && exponent_ < (int64_t{1} << 36)) {
    char text[TWO_DECIMALS_ROOM + 16];
    char* end = text;
    // Appended by length below: the form taking two pointers goes through replace.
    if (WriteTwoDecimals(end, WholeIfNear(mantissa_ * PowersOf10::values[PowersOf10::IndexOf0 + exponent_ % 3]),
                         format.decimalSeparator, "")) {
      end = WriteGroupSuffix(end, exponent_ / 3);
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
  }
  // NaN and infinities have no thousands group; they show as their symbol.
  if (!std::isfinite(mantissa_) || *this < 1000) {
    NumberText::AppendTwoDecimals(out, ToDouble(), format.decimalSeparator, "");
    return;
  }
  const auto group = static_cast<int64_t>(Log(*this, 1000));
  const double scaled = (*this / Pow(BigDouble(1000), group)).ToDouble();
  NumberText::AppendTwoDecimals(out, scaled, format.decimalSeparator, "");
  char suffix[16];
  out.append(suffix, WriteGroupSuffix(suffix, group));
}

BigDouble BigDouble::NormalizeOutOfLine(double mantissa, int64_t exponent) noexcept {
  return Normalize(mantissa, exponent);
}

BigDouble BigDouble::AddSpecial(const BigDouble& a, const BigDouble& b) noexcept {
  if (a.mantissa_ == 0) return b;
  if (b.mantissa_ == 0) return a;
  if (!std::isfinite(a.mantissa_) || !std::isfinite(b.mantissa_)) return FromDouble(a.mantissa_ + b.mantissa_);
  const BigDouble& bigger = b.exponent_ > a.exponent_ ? b : a;
  const BigDouble& smaller = b.exponent_ > a.exponent_ ? a : b;
  const uint64_t gap = static_cast<uint64_t>(bigger.exponent_) - static_cast<uint64_t>(smaller.exponent_);
  if (gap > MaxSignificantDigits) return bigger;
  const double sum = 1e14 * bigger.mantissa_ +
                     1e14 * smaller.mantissa_ * PowersOf10::values[PowersOf10::IndexOf0 - gap];
  return Normalize(std::nearbyint(sum), AddExponents(bigger.exponent_, -14));
}

BigDouble BigDouble::Min(const BigDouble& a, const BigDouble& b) noexcept {
  if (IsNaN(a) || IsNaN(b)) return NaN;
  return a > b ? b : a;
}

bool BigDouble::LessNonFinite(const BigDouble& a, const BigDouble& b) noexcept {
  if (IsNaN(a) || IsNaN(b)) return false;
  // Against an infinity every finite amount sits in the middle.
  const double x = std::isinf(a.mantissa_) ? a.mantissa_ : 0.0;
  const double y = std::isinf(b.mantissa_) ? b.mantissa_ : 0.0;
  return x < y;
}

BigDouble BigDouble::Pow(const BigDouble& value, int64_t power) noexcept {
  if (!std::isfinite(value.mantissa_)) return FromDouble(std::pow(value.mantissa_, static_cast<double>(power)));
  if (value.mantissa_ == 1 && value.exponent_ == 1) return Raw(1, AddExponents(power, 0));
  const double m = std::pow(value.mantissa_, static_cast<double>(power));
  if (std::isinf(m) || (m == 0 && value.mantissa_ != 0)) {
    const BigDouble result = PowReal(Pow(value, 2), static_cast<double>(power) * 0.5);
    return value.mantissa_ < 0 && (power & 1) != 0 ? -result : result;
  }
  int64_t exponent = 0;
  if (__builtin_mul_overflow(value.exponent_, power, &exponent)) {
    exponent = (value.exponent_ > 0) == (power > 0) ? ExpLimit : -ExpLimit;
  }
  return Normalize(m, AddExponents(exponent, 0));
}

BigDouble BigDouble::PowReal(const BigDouble& value, double x) noexcept {
  if (!std::isfinite(value.mantissa_) || value.mantissa_ == 0) return FromDouble(std::pow(value.mantissa_, x));
  if (value.mantissa_ < 0 && !IsInteger(x)) return NaN;
  if (value.mantissa_ == 1 && value.exponent_ == 1 && IsInteger(x) && std::fabs(x) < INT64_BOUND) {
    return Raw(1, AddExponents(static_cast<int64_t>(x), 0));
  }
  const double t = static_cast<double>(value.exponent_) * x;
  const double direct = std::pow(value.mantissa_, x);
  if (IsInteger(t) && std::fabs(t) < INT64_BOUND && std::isfinite(direct) && direct != 0) {
    return Normalize(direct, static_cast<int64_t>(t));
  }
  if (std::fabs(t) < INT64_BOUND) {
    const double whole = std::trunc(t);
    const double m = std::pow(10.0, x * std::log10(value.mantissa_) + (t - whole));
    if (std::isfinite(m) && m != 0) return Normalize(m, static_cast<int64_t>(whole));
  }
  const BigDouble result = PowerOfTen(x *
                                      (std::log10(std::fabs(value.mantissa_)) + static_cast<double>(value.exponent_)));
  const bool odd = std::fabs(std::fabs(std::fmod(x, 2)) - 1) < Tolerance;
  return value.mantissa_ < 0 && odd ? -result : result;
}

BigDouble BigDouble::PowerOfTen(double power) noexcept {
  if (std::isnan(power)) return NaN;
  if (power >= INT64_BOUND) return Raw(1, ExpLimit);
  if (power <= -INT64_BOUND) return Raw(1, -ExpLimit);
  const double whole = std::trunc(power);
  return Normalize(std::pow(10.0, power - whole), static_cast<int64_t>(whole));
}

double BigDouble::Log(const BigDouble& value, double base) noexcept {
  if (base == 0) return std::numeric_limits<double>::quiet_NaN();
  return (std::numbers::ln10 / std::log(base)) * (std::log10(value.mantissa_) + static_cast<double>(value.exponent_));
}

double BigDouble::Log10(const BigDouble& value) noexcept {
  return std::log10(value.mantissa_) + static_cast<double>(value.exponent_);
}

}  // namespace driftline
