#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/SteadySine.h"

namespace {

// The picture may use them in place of sin and cos: close to it everywhere a game's clock
// reaches, including far from zero and at the quadrant edges where the folding happens.
TEST(SteadySine, StaysWithinAMillionthOfSine) {
  const float edges[] = {0.0f, 1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f, 4.712389f, 6.2831855f};
  for (float x : edges) EXPECT_NEAR(engine::SteadySine(x), std::sin(static_cast<double>(x)), 1e-6) << x;
  for (float x = -2000.0f; x < 2000.0f; x += 0.37f) {
    ASSERT_NEAR(engine::SteadyCosine(static_cast<double>(x)), std::cos(static_cast<double>(x)), 1e-9) << x;
    ASSERT_NEAR(engine::SteadySine(x), std::sin(static_cast<double>(x)), 1e-6) << x;
  }
}

TEST(SteadySine, IsOddAndZeroAtZero) {
  EXPECT_EQ(engine::SteadySine(0.0f), 0.0f);
  for (float x : {0.1f, 1.0f, 2.5f, 100.0f}) EXPECT_EQ(engine::SteadySine(-x), -engine::SteadySine(x)) << x;
}

}  // namespace
