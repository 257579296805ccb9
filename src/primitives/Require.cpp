/*
 * Prints the place and message of a failed requirement to stderr, then aborts.
 */
#include "primitives/Require.h"

#include <cstdio>
#include <cstdlib>

namespace driftline {

void RequireFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what);
  // abort need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

}  // namespace driftline
