/*
 * Checks the follower pictures from parameters to pixels. ParamsFor gives a kind its look for a
 * seed, the tests then switch on poses, a silhouette or a bow, and Svg draws the result. What
 * comes out is searched as text, checked by SvgProblem or rasterised.
 */
#include "scenery/FollowerArt.h"

#include "SvgCheck.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace driftline {
namespace {

TEST(FollowerArtTest, EveryKindAndPoseDrawsWellFormedSvgThatLoads) {
  for (int k = 0; k < FollowerArt::KINDS; ++k) {
    for (bool cheering : {false, true}) {
      for (bool silhouette : {false, true}) {
        FollowerArtParams p = FollowerArt::ParamsFor(FollowerKind(k), 3);
        p.cheering = cheering;
        p.silhouette = silhouette;
        // Forced on so that each combination draws the bow, whatever ParamsFor chose.
        p.bow = true;
        SCOPED_TRACE(std::string(FollowerArt::Name(p.kind)) + (cheering ? " cheering" : "") +
                     (silhouette ? " silhouette" : ""));
        std::string svg = FollowerArt::Svg(p);
        EXPECT_EQ(testing::SvgProblem(svg), "");
        testing::Raster r = testing::Rasterise(svg);
        ASSERT_EQ(r.width, FollowerArt::SIZE);
        ASSERT_EQ(r.height, FollowerArt::SIZE);
        EXPECT_EQ(r.Alpha(2, 2), 0);
        EXPECT_GT(r.Alpha(128, 200), 200);  // the body stands in the middle
      }
    }
  }
}

// The not-yet-bought portrait gives nothing away: no face, no colours of the kind.
TEST(FollowerArtTest, SilhouetteShowsNoFaceOrColours) {
  for (int k = 0; k < FollowerArt::KINDS; ++k) {
    FollowerArtParams p = FollowerArt::ParamsFor(FollowerKind(k), 9);
    p.silhouette = true;
    std::string svg = FollowerArt::Svg(p);
    SCOPED_TRACE(FollowerArt::Name(p.kind));
    // The search covers the SVG text and not the pixels, so a face or colour that is merely
    // painted over by another shape would still fail.
    EXPECT_EQ(svg.find("#3a2b33"), std::string::npos);  // eye ink
    EXPECT_EQ(svg.find(p.bodyColor.Hex()), std::string::npos);
    EXPECT_EQ(svg.find(p.accentColor.Hex()), std::string::npos);
  }
}

TEST(FollowerArtTest, ParamsForIsDeterministicAndVariesWithSeed) {
  for (int k = 0; k < FollowerArt::KINDS; ++k) {
    std::set<std::string> looks;
    for (uint32_t seed = 0; seed < 12; ++seed) {
      EXPECT_EQ(FollowerArt::ParamsFor(FollowerKind(k), seed), FollowerArt::ParamsFor(FollowerKind(k), seed));
      looks.insert(FollowerArt::Svg(FollowerArt::ParamsFor(FollowerKind(k), seed)));
    }
    // The set holds whole SVG texts, so its size is the number of different looks. At least 10 of
    // 12 allows two seeds to repeat an earlier look.
    EXPECT_GE(looks.size(), 10u) << FollowerArt::Name(FollowerKind(k));
  }
}

TEST(FollowerArtTest, KindsHaveDistinctNamesAndUnknownKindsFallBack) {
  std::set<std::string> names;
  for (int k = 0; k < FollowerArt::KINDS; ++k) names.insert(FollowerArt::Name(FollowerKind(k)));
  EXPECT_EQ(names.size(), size_t(FollowerArt::KINDS));
  EXPECT_STREQ(FollowerArt::Name(FollowerKind(42)), "crab");
  FollowerArtParams odd = FollowerArt::ParamsFor(FollowerKind(42), 1);
  // On top of the unknown kind, a NaN is set by hand. It must not reach the text, since SvgProblem
  // refuses "nan".
  odd.chubby = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(testing::SvgProblem(FollowerArt::Svg(odd)), "");
}

}  // namespace
}  // namespace driftline
