#pragma once
#include <fmt/format.h>

#include <iterator>
#include <string>

namespace driftline {

// A single-precision value as the platform's general number format writes it: up to seven
// significant digits, no trailing zeros (1.5, 2, 1.37, 0.1).
inline void AppendGeneralNumber(std::string& out, float value) {
  fmt::format_to(std::back_inserter(out), "{:.7g}", static_cast<double>(value));
}

}  // namespace driftline
