#pragma once

// DRIFTLINE_REQUIRE(condition, what): a programming error in the composition, such as a
// required reference that was not passed. Debug and sanitizer builds stop at once with
// the message and the place; release builds leave it out.
#if !defined(NDEBUG) || defined(DRIFTLINE_CHECKS)
#define DRIFTLINE_REQUIRE_LIVE 1
#define DRIFTLINE_REQUIRE(condition, what) \
  ((condition) ? static_cast<void>(0) : ::driftline::RequireFailed(what, __FILE__, __LINE__))
#else
#define DRIFTLINE_REQUIRE_LIVE 0
#define DRIFTLINE_REQUIRE(condition, what) static_cast<void>(0)
#endif

namespace driftline {

[[noreturn]] void RequireFailed(const char* what, const char* file, int line);

}  // namespace driftline
