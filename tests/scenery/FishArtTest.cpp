/*
 * Checks how fish are drawn, in two stages: ParamsFor turns a location, a rarity and a seed into
 * parameters, and Svg turns parameters into SVG text. Some tests compare parameters directly or
 * gather figures over many seeds, others pass the text to SvgProblem or Rasterise to judge the
 * markup and the pixels. Svg is also fed parameters that were altered by hand, so it has to cope
 * with values ParamsFor would not be asked for.
 */
#include "scenery/FishArt.h"

#include "SvgCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace driftline {
namespace {

using testing::Rasterise;
using testing::SvgProblem;

TEST(FishArtTest, EveryLocationAndRarityDrawsWellFormedSvg) {
  for (int location = 0; location < FishArt::LOCATIONS; ++location) {
    for (int rarity = 0; rarity < FishArt::RARITIES; ++rarity) {
      // 0 and 0xFFFFFFFF are the two ends of the 32-bit seed range.
      for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        std::string svg = FishArt::Svg(FishArt::ParamsFor(location, rarity, seed));
        EXPECT_EQ(SvgProblem(svg), "") << location << "/" << rarity << "/" << seed;
      }
    }
  }
}

// Params from outside (a catalogue typo, a broken computation) still give a drawable fish.
TEST(FishArtTest, ExtremeParamsStillDrawInsideTheCanvas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  FishArtParams base = FishArt::ParamsFor(0, 4, 5);
  std::vector<FishArtParams> cases;
  // Each case is the base fish with one property spoilt, so the index in a failure message leads
  // to the cause: 0 to 3 are the ratios, 4 to 7 the fins, 8 to 10 the eyes, 11 and 12 the bellies,
  // 13 to 18 the pattern counts. The comma keeps the push and the change in one loop body.
  for (float ratio : {nan, -1.0f, 0.0f, 100.0f}) cases.push_back(base), cases.back().lengthToHeight = ratio;
  for (float fin : {nan, inf, -5.0f, 50.0f}) cases.push_back(base), cases.back().finSize = fin;
  for (float eye : {nan, 0.0f, 30.0f}) cases.push_back(base), cases.back().eyeSize = eye;
  for (float belly : {-inf, 9.0f}) cases.push_back(base), cases.back().bellyCurve = belly;
  // The pattern is set along with the count, so that both ways of drawing marks meet a negative, a
  // zero and a huge count, whatever pattern the base fish has.
  for (int count : {-3, 0, 1000}) {
    for (FishPattern pattern : {FishPattern::Stripes, FishPattern::Spots}) {
      cases.push_back(base), cases.back().patternCount = count, cases.back().pattern = pattern;
    }
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string svg = FishArt::Svg(cases[i]);
    // SvgProblem rejects "nan" and "inf" anywhere in the text, which catches a non-finite
    // parameter that was printed as it came.
    EXPECT_EQ(SvgProblem(svg), "") << "case " << i;
    testing::Raster r = Rasterise(svg);
    // Rasterise reports width 0 when the picture does not load, so this stops the test before any
    // pixels are judged.
    ASSERT_EQ(r.width, FishArt::WIDTH) << "case " << i;
    EXPECT_TRUE(r.AnyVisible()) << "case " << i;
    // nothing cut off at the canvas edge: the outer columns and rows stay clear
    for (int x = 0; x < r.width; ++x) {
      ASSERT_EQ(r.Alpha(x, 0), 0) << "case " << i;
      ASSERT_EQ(r.Alpha(x, r.height - 1), 0) << "case " << i;
    }
    for (int y = 0; y < r.height; ++y) {
      ASSERT_EQ(r.Alpha(0, y), 0) << "case " << i;
      ASSERT_EQ(r.Alpha(r.width - 1, y), 0) << "case " << i;
    }
  }
}

TEST(FishArtTest, SdlImageLoadsTheFishAtItsSize) {
  std::string svg = FishArt::Svg(FishArt::ParamsFor(3, 2, 42));
  testing::Raster r = Rasterise(svg);
  ASSERT_EQ(r.width, FishArt::WIDTH);
  ASSERT_EQ(r.height, FishArt::HEIGHT);
  EXPECT_EQ(r.Alpha(2, 2), 0);  // clear corner
  EXPECT_EQ(r.Alpha(FishArt::WIDTH * 2 / 5, FishArt::HEIGHT / 2), 255);  // solid body
}

TEST(FishArtTest, ParamsForIsDeterministicAndSeedsDiffer) {
  int differing = 0;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    EXPECT_EQ(FishArt::ParamsFor(2, 3, seed), FishArt::ParamsFor(2, 3, seed));
    EXPECT_EQ(FishArt::Svg(FishArt::ParamsFor(2, 3, seed)), FishArt::Svg(FishArt::ParamsFor(2, 3, seed)));
    // Compares neighbouring seeds, 0 with 1 up to 39 with 40. The count must reach 40, so not one
    // of these pairs may look alike.
    if (!(FishArt::ParamsFor(2, 3, seed) == FishArt::ParamsFor(2, 3, seed + 1))) ++differing;
  }
  EXPECT_EQ(differing, 40);
}

TEST(FishArtTest, RarerFishAreBrighterMorePatternedAndBiggerFinned) {
  for (int location = 0; location < FishArt::LOCATIONS; ++location) {
    float commonSat = 0, legendarySat = 0;
    int plainCommons = 0;
    for (uint32_t seed = 0; seed < 50; ++seed) {
      FishArtParams common = FishArt::ParamsFor(location, 0, seed);
      FishArtParams rare = FishArt::ParamsFor(location, 2, seed);
      FishArtParams legendary = FishArt::ParamsFor(location, 4, seed);
      // Fin size has to rise for each single seed, while colour further down is only compared in
      // total.
      EXPECT_LT(common.finSize, rare.finSize);
      EXPECT_LT(rare.finSize, legendary.finSize);
      EXPECT_NE(rare.pattern, FishPattern::Plain);
      EXPECT_NE(legendary.pattern, FishPattern::Plain);
      EXPECT_FALSE(common.sparkles);
      EXPECT_TRUE(legendary.sparkles);
      // The comparison counts as 0 or 1, so this tallies the plain fish. More than 25 of the 50
      // must be plain.
      plainCommons += common.pattern == FishPattern::Plain;
      commonSat += common.bodyColor.Saturation();
      legendarySat += legendary.bodyColor.Saturation();
    }
    EXPECT_GT(plainCommons, 25) << location;
    // Both sums run over the same 50 seeds, so comparing them is the same as comparing averages:
    // legendary fish must be over 30% more saturated.
    EXPECT_GT(legendarySat, commonSat * 1.3f) << location;
  }
}

TEST(FishArtTest, LocationsHaveTheirOwnPalettes) {
  auto meanLightness = [](int location) {
    float sum = 0;
    for (uint32_t seed = 0; seed < 50; ++seed) {
      ArtColor c = FishArt::ParamsFor(location, 1, seed).bodyColor;
      // HSL lightness is the mean of the largest and smallest channel. Dividing their sum by 510,
      // twice 255, brings it to 0..1: pure red gives 255 / 510 = 0.5.
      sum += (std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b})) / 510.0f;
    }
    return sum / 50;
  };
  EXPECT_GT(meanLightness(4), meanLightness(2) + 0.1f);  // icy Arctic fish, murky Swamp fish
  int same = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    same += FishArt::ParamsFor(0, 1, seed).bodyColor == FishArt::ParamsFor(3, 1, seed).bodyColor;
  }
  EXPECT_EQ(same, 0);
}

TEST(FishArtTest, OutOfRangeLocationAndRarityAreClamped) {
  // Values beyond either end land on the nearest valid one instead of wrapping round: location -3
  // becomes 0 and 17 becomes 4, rarity 9 becomes 4 and -1 becomes 0.
  EXPECT_EQ(FishArt::ParamsFor(-3, 9, 8), FishArt::ParamsFor(0, 4, 8));
  EXPECT_EQ(FishArt::ParamsFor(17, -1, 8), FishArt::ParamsFor(4, 0, 8));
}

TEST(FishArtTest, ColoursConvertFromHsl) {
  struct Case {
    float h, s, l;
    ArtColor expected;
  };
  // Hue wraps, so -120 is the blue of 240. Saturation 2 and lightness 7 are cut to 1, which gives
  // white. Channels are rounded, not truncated: 0.5 * 255 = 127.5 becomes 128.
  for (const Case& c : std::vector<Case>{{0, 1, 0.5f, {255, 0, 0}},
                                         {120, 1, 0.5f, {0, 255, 0}},
                                         {240, 1, 0.5f, {0, 0, 255}},
                                         {-120, 1, 0.5f, {0, 0, 255}},
                                         {60, 1, 0.25f, {128, 128, 0}},
                                         {200, 0, 0.5f, {128, 128, 128}},
                                         {10, 2, 7, {255, 255, 255}}}) {
    EXPECT_EQ(ArtColor::FromHsl(c.h, c.s, c.l), c.expected) << c.h << "," << c.s << "," << c.l;
  }
  // At half saturation and lightness the channels span 0.25 to 0.75. Red is 63.75, rounded to 64
  // or 40 in hex; blue is 191.25, so 191 or bf; green lies between at 148.75, so 149 or 95.
  EXPECT_EQ(ArtColor::FromHsl(200, 0.5f, 0.5f).Hex(), "#4095bf");
}

}  // namespace
}  // namespace driftline
