// The storage text of amounts: Parse and TryParse agree, and an amount that parses, once
// written, parses back equal to it up to the 15 significant digits the text keeps, and
// what is read back writes the same text again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "primitives/BigDouble.h"

using driftline::BigDouble;

namespace {

bool ParseThrows(std::string_view text) {
  try {
    (void)BigDouble::Parse(text);
  } catch (const driftline::BigDoubleFormatError&) {
    return true;
  }
  return false;
}

bool RoundsToTen(double mantissa) {
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(mantissa));
  return std::strstr(text, "e+01") != nullptr;
}

// Equal up to the rounding to 15 significant digits, which may carry into the exponent
// (9.9999999999999999 is written as 10). Amounts from 1 to 1e21 are written as doubles,
// which snap to a whole number less than 1e-10 away. The text saturates at the ends of the
// exponent range: ExpLimit (which such a carry may reach) is written as an infinity,
// -ExpLimit or below as 0.
bool SameAmount(const BigDouble& a, const BigDouble& b) {
  if (BigDouble::IsNaN(a) || BigDouble::IsNaN(b)) return BigDouble::IsNaN(a) && BigDouble::IsNaN(b);
  const bool carriesToLimit = a.Exponent() == BigDouble::ExpLimit - 1 && RoundsToTen(a.Mantissa());
  if (!BigDouble::IsInfinity(a) && BigDouble::IsInfinity(b) &&
      (a.Exponent() == BigDouble::ExpLimit || carriesToLimit)) {
    return (a.Mantissa() > 0) == (b.Mantissa() > 0);
  }
  if (a.Exponent() <= -BigDouble::ExpLimit) return b.Mantissa() == 0;
  if (BigDouble::IsInfinity(a) || BigDouble::IsInfinity(b)) return a.Equals(b);
  if (a.Mantissa() == 0 || b.Mantissa() == 0) return a.Mantissa() == b.Mantissa();
  const BigDouble& lower = a.Exponent() <= b.Exponent() ? a : b;
  const BigDouble& upper = a.Exponent() <= b.Exponent() ? b : a;
  const std::int64_t gap = upper.Exponent() - lower.Exponent();
  if (gap > 1) return false;
  const double aligned = gap == 0 ? upper.Mantissa() : upper.Mantissa() * 10;
  if (std::fabs(aligned - lower.Mantissa()) <= 1e-14 * std::fabs(aligned)) return true;
  const bool asDouble = lower.Exponent() >= 0 && upper.Exponent() < 21;
  return asDouble && std::fabs(a.ToDouble() - b.ToDouble()) < 1e-10 + 1e-14 * std::fabs(a.ToDouble());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<BigDouble> parsed = BigDouble::TryParse(text);
  driftline::fuzz::Check(parsed.has_value() != ParseThrows(text), "Parse throws exactly where TryParse refuses", text);
  if (!parsed) return 0;
  const std::string written = parsed->ToString();
  const std::optional<BigDouble> again = BigDouble::TryParse(written);
  driftline::fuzz::Check(again && SameAmount(*parsed, *again), "a written amount parses back equal", text, written);
  driftline::fuzz::Check(again->ToString() == written, "an amount read back writes the same text", written,
                         again->ToString());
  driftline::fuzz::Check(!parsed->ToGameNotation().empty(), "every amount has a display form", text);
  return 0;
}
