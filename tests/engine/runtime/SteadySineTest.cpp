#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

// Both at once: as close as the pair, in every quarter and across its edges, either side of
// zero and far from it.
TEST(SteadySine, BothAtOnceStayAsCloseInEveryQuarter) {
  const double quarter = std::numbers::pi / 2;
  const double edges[] = {0.0,         -0.0,        quarter / 2,  -quarter / 2, quarter,       -quarter,
                          2 * quarter, 3 * quarter, -3 * quarter, 4 * quarter,  1e4 * quarter, -1e4 * quarter - 0.3};
  for (double x : edges) {
    const engine::SineCosine both = engine::SteadySineCosine(x);
    EXPECT_NEAR(both.sine, std::sin(x), 1e-11) << x;
    EXPECT_NEAR(both.cosine, std::cos(x), 1e-11) << x;
  }
  for (double x = -2000.0; x < 2000.0; x += 0.0371) {
    const engine::SineCosine both = engine::SteadySineCosine(x);
    ASSERT_NEAR(both.sine, std::sin(x), 1e-11) << x;
    ASSERT_NEAR(both.cosine, std::cos(x), 1e-11) << x;
  }
  EXPECT_EQ(engine::SteadySineCosine(0.0).sine, 0.0);
  EXPECT_EQ(engine::SteadySineCosine(0.0).cosine, 1.0);
}

}  // namespace
