// The same game on every machine needs the same rounding: a product is rounded before it is
// added, never fused with the sum into one multiply-add, as GCC does on arm64 unless the build
// says -ffp-contract=off.
#include <gtest/gtest.h>

namespace {

TEST(FloatRoundingTest, AProductIsRoundedBeforeItIsAdded) {
  // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the last term is lost to rounding, unless fused.
  volatile double wideFactor = 1 + 0x1p-30;
  volatile double wideOffset = -(1 + 0x1p-29);
  double a = wideFactor;
  double c = wideOffset;
  EXPECT_EQ(a * a + c, 0.0);

  volatile float narrowFactor = 1 + 0x1p-13f;
  volatile float narrowOffset = -(1 + 0x1p-12f);
  float b = narrowFactor;
  float d = narrowOffset;
  EXPECT_EQ(b * b + d, 0.0f);
}

}  // namespace
