/*
 * Turns a double or BigDouble into text, mostly from the fifteen significant digits that Decompose
 * cuts from std::to_chars. ToString runs AppendString, which picks a form by the stored exponent:
 * AppendAsDouble for moderate sizes, AppendScientific beyond them. ToGameNotation scales large
 * amounts by a power of 1000, rounds the quotient in AppendTwoDecimals and adds a unit or letters.
 * The append functions write at the end of the caller's string, and only ToGameNotation reads
 * shared state, the current device number format.
 */
#pragma once
// The storage text and the display form written the plain way, step by step through the
// standard library's printf-style digits: the oracle the fast writers are held to.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "device/NumberFormat.h"
#include "primitives/BigDouble.h"

namespace reference {

using driftline::BigDouble;

// The first digit stands before the decimal point: 12.5 is held as 125000000000000 with exponent
// 1.
struct Digits {
  bool negative = false;
  std::string digits;  // exactly 15
  int exponent = 0;
};

// Precision 14 gives one digit before the point and 14 after. The value must be finite, because
// the digit loop stops at the 'e', so callers deal with NaN and infinity first.
inline Digits Decompose(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  Digits d;
  size_t pos = 0;
  if (text[pos] == '-') {
    d.negative = true;
    ++pos;
  }
  for (; text[pos] != 'e'; ++pos) {
    if (text[pos] != '.') d.digits.push_back(text[pos]);
  }
  ++pos;
  const bool negativeExponent = text[pos] == '-';
  // from_chars accepts no plus sign, so the sign is skipped here and applied by hand.
  std::from_chars(text.data() + pos + 1, text.data() + text.size(), d.exponent);
  if (negativeExponent) d.exponent = -d.exponent;
  return d;
}

inline bool AppendSymbol(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
  } else if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
  } else {
    return false;
  }
  return true;
}

// Exponents from -4 to 14 are written plainly, others with a signed exponent of at least two
// digits: 0.0001 stays 0.0001, 0.00001 becomes 1E-05 and 1e15 becomes 1E+15.
inline void AppendGeneral(std::string& out, double value) {
  if (AppendSymbol(out, value)) return;
  if (value == 0) {
    out += '0';
    return;
  }
  const Digits d = Decompose(value);
  const std::string_view digits(d.digits.data(), d.digits.find_last_not_of('0') + 1);
  const int x = d.exponent;
  if (d.negative) out += '-';
  if (x > -5 && x < 15) {
    if (x >= 0) {
      const auto whole = static_cast<size_t>(x) + 1;
      for (size_t i = 0; i < whole; ++i) out += i < digits.size() ? digits[i] : '0';
      if (digits.size() > whole) {
        out += '.';
        out += digits.substr(whole);
      }
    } else {
      out += "0.";
      out.append(static_cast<size_t>(-x - 1), '0');
      out += digits;
    }
    return;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'E';
  out += x < 0 ? '-' : '+';
  const int magnitude = x < 0 ? -x : x;
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

// Rounds the decimal digits, not the binary value, with halves going away from zero. 1.005 is
// stored slightly low, but its fifteen digits read 1.00500000000000, so it gives 1.01.
inline void AppendTwoDecimals(std::string& out, double value, std::string_view decimalSeparator,
                              std::string_view groupSeparator = "") {
  if (AppendSymbol(out, value)) return;
  if (value == 0) {
    out += '0';
    return;
  }
  Digits d = Decompose(value);
  std::string& ds = d.digits;
  int x = d.exponent;
  // Counts the digits kept: x + 1 whole ones and two decimals. For 0.005 it is 0, so the leading 5
  // only decides the rounding and the carry below yields 0.01.
  const int keep = x + 3;
  if (keep < 0) {
    out += '0';
    return;
  }
  if (keep < static_cast<int>(ds.size())) {
    const bool up = ds[static_cast<size_t>(keep)] >= '5';
    ds.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0 && ds[static_cast<size_t>(i)] == '9'; --i) ds[static_cast<size_t>(i)] = '0';
      if (i >= 0) {
        ++ds[static_cast<size_t>(i)];
      } else {
        // The carry ran through every kept digit, so the number gains a place: 9.996 goes from 999
        // to 1000 with exponent 1 and shows as 10.
        ds.insert(ds.begin(), '1');
        ++x;
      }
    }
  }
  // Must come before the sign is written, so that -0.001 gives 0 and not -0.
  if (ds.find_first_not_of('0') == std::string::npos) {
    out += '0';
    return;
  }
  auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(ds.size()) ? ds[static_cast<size_t>(i)] : '0'; };
  if (d.negative) out += '-';
  if (x < 0) {
    out += '0';
  } else {
    for (int i = 0; i <= x; ++i) {
      // A separator goes in front of a digit when the whole digits left, itself included, are a
      // multiple of three: in 1234567 before the 2 and the 5.
      if (!groupSeparator.empty() && i > 0 && (x - i + 1) % 3 == 0) out += groupSeparator;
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

// Declared ahead because AppendScientific and AppendString call each other.
inline void AppendString(std::string& out, const BigDouble& value);

inline void AppendAsDouble(std::string& out, const BigDouble& value) {
  const size_t start = out.size();
  const double shown = value.ToDouble();
  AppendGeneral(out, shown);
  if (value.Exponent() < 0 || value.Exponent() >= 15) return;
  const std::string text = out.substr(start);
  double read = 0;
  // The fixed format stops at an 'E', so a text such as 1E+15 is not read to its end and stays as
  // written.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), read, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return;
  const double snapped = BigDouble(read).ToDouble();
  if (snapped == std::trunc(snapped) && snapped != shown) {
    out.resize(start);
    AppendGeneral(out, snapped);
  }
}

inline void AppendScientific(std::string& out, const BigDouble& value) {
  const double mantissa = value.Mantissa();
  const int64_t exponent = value.Exponent();
  const Digits d = Decompose(mantissa);
  int64_t shifted = 0;
  // Rounding to fifteen digits can raise the exponent: mantissa 9.999999999999999 with exponent 30
  // becomes 1E+31. When the sum overflows or reaches the limit, a mantissa below ten keeps its own
  // exponent and is written with its shortest exact digits instead.
  if (__builtin_add_overflow(exponent, d.exponent, &shifted) || shifted >= BigDouble::ExpLimit ||
      shifted <= -BigDouble::ExpLimit) {
    if (exponent > 0 && std::fabs(mantissa) >= 10) {
      out += mantissa > 0 ? "Infinity" : "-Infinity";
      return;
    }
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, mantissa).ptr);
    out += 'E';
    if (exponent >= 0) out += '+';
    out += std::to_string(exponent);
    return;
  }
  std::string text;
  if (d.negative) text += '-';
  const size_t count = d.digits.find_last_not_of('0') + 1;
  text += d.digits[0];
  if (count > 1) text += '.';
  text.append(d.digits, 1, count - 1);
  // The adjusted exponent may fall in the range AppendString writes through AppendAsDouble, so the
  // rounded value goes back there.
  if (shifted > -7 && shifted < 21) {
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    AppendString(out, BigDouble(read, shifted));
    return;
  }
  out += text;
  out += 'E';
  if (shifted >= 0) out += '+';
  out += std::to_string(shifted);
}

// The order matters: NaN first, then the limit exponents, which mean infinity or zero whatever the
// size of the mantissa, and only then the ordinary ranges.
inline void AppendString(std::string& out, const BigDouble& value) {
  const double mantissa = value.Mantissa();
  const int64_t exponent = value.Exponent();
  if (std::isnan(mantissa)) {
    out += "NaN";
  } else if (exponent == BigDouble::ExpLimit) {
    out += mantissa > 0 ? "Infinity" : "-Infinity";
  } else if (exponent <= -BigDouble::ExpLimit || mantissa == 0) {
    out += '0';
  } else if (exponent > -7 && exponent < 21) {
    AppendAsDouble(out, value);
  } else if (!std::isfinite(mantissa)) {
    AppendGeneral(out, mantissa);
    out += 'E';
    if (exponent >= 0) out += '+';
    out += std::to_string(exponent);
  } else {
    AppendScientific(out, value);
  }
}

inline std::string ToString(const BigDouble& value) {
  std::string out;
  AppendString(out, value);
  return out;
}

// The group must not be below the number of units. Counting from the first group past them, 0 is
// A, 25 is Z, 26 is BA, 675 is ZZ and 676 is AAA, since one is taken off from the third letter on.
inline std::string LetterSuffix(int64_t group) {
  std::string text;
  int64_t k = group - static_cast<int64_t>(BigDouble::units.size());
  int64_t remembered = 0;
  do {
    if (text.size() >= 2) --k;
    text.insert(text.begin(), static_cast<char>('A' + k % 26));
    remembered = k;
    k /= 26;
  } while (remembered > 25);
  return text;
}

// Negative amounts of any size are below 1000 and so get no unit. The group is fixed before
// rounding: 999999 is 999.999 in group 1 and shows as 1000 with that group's unit.
inline std::string ToGameNotation(const BigDouble& value) {
  const std::string& separator = device::NumberFormat::Current().decimalSeparator;
  std::string out;
  if (!std::isfinite(value.Mantissa()) || value < 1000) {
    AppendTwoDecimals(out, value.ToDouble(), separator);
    return out;
  }
  const auto group = static_cast<int64_t>(BigDouble::Log(value, 1000));
  AppendTwoDecimals(out, (value / BigDouble::Pow(BigDouble(1000), group)).ToDouble(), separator);
  if (group < static_cast<int64_t>(BigDouble::units.size())) {
    out += BigDouble::units[static_cast<size_t>(group)];
  } else {
    out += LetterSuffix(group);
  }
  return out;
}

}  // namespace reference
