#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace driftline::fuzz {

// A broken property is a finding: say which, show the texts involved, and abort so that
// libFuzzer keeps the input as a crash.
[[noreturn]] inline void Broken(std::string_view property, std::string_view first, std::string_view second = {}) {
  std::fprintf(stderr, "property broken: %.*s\n  first:  %.*s\n  second: %.*s\n", static_cast<int>(property.size()),
               property.data(), static_cast<int>(first.size()), first.data(), static_cast<int>(second.size()),
               second.data());
  std::abort();
}

inline void Check(bool holds, std::string_view property, std::string_view first, std::string_view second = {}) {
  if (!holds) Broken(property, first, second);
}

// Offsets from the far west to the far east, with a zone off the whole hour between.
inline constexpr int ZONES_MINUTES[] = {-12 * 60, 0, 5 * 60 + 45, 14 * 60};

}  // namespace driftline::fuzz
