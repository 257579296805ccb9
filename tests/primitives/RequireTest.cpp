/*
 * Checks that a failed DRIFTLINE_REQUIRE ends the process with the file, line and message, and
 * that a true condition lets execution carry on; where the macro is not live, a single skipped
 * test takes their place.
 */
#include "primitives/Require.h"

#include <gtest/gtest.h>

namespace driftline {
namespace {

#if DRIFTLINE_REQUIRE_LIVE
TEST(RequireDeathTest, StopsWithTheMessageAndThePlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int* missing = nullptr;
  EXPECT_DEATH(DRIFTLINE_REQUIRE(missing != nullptr, "Example needs missing"),
               "RequireTest\\.cpp:[0-9]+: Example needs missing");
}

TEST(RequireTest, RunsOnWhenTheConditionHolds) {
  int value = 0;
  const int* present = &value;
  int runs = 0;
  // The inner parentheses keep the comma expression a single macro argument.
  DRIFTLINE_REQUIRE((++runs, present != nullptr), "never shown");
  EXPECT_EQ(runs, 1);  // the condition is evaluated once
}
#else
TEST(RequireDeathTest, StopsWithTheMessageAndThePlace) {
  GTEST_SKIP() << "DRIFTLINE_REQUIRE is left out of release builds";
}
#endif

}  // namespace
}  // namespace driftline
