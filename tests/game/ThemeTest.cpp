// Every label of the game against the background it is drawn on.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/Theme.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using driftline::ContrastRatio;
using driftline::Over;
using driftline::theme::Hex;

// The lowest contrast ratio a label may have, on a scale where equal colours give 1 and black on
// white gives 21.
constexpr double READABLE = 4.5;

// Adding 0.5 before the cast rounds to the nearest step: 0.5 * 255 + 0.5 is 128, printed as 80.
// The buffer holds the hash, six digits and the terminator, so components must lie in 0 to 1.
// Alpha is dropped.
std::string HexOf(const engine::Color& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f),
                static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
  return text;
}

// Gives an empty string when the file can't be opened; the caller asserts on that.
std::string Art(std::string_view file) {
  std::ifstream in(std::string(engine::PackagedAssetsFolder()) + "/sprites/" + std::string(file));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ThemeTest, TheRatioIsTheUsualOne) {
  EXPECT_NEAR(ContrastRatio(Hex(0xffffff), Hex(0x000000)), 21, 1e-9);
  EXPECT_NEAR(ContrastRatio(Hex(0x777777), Hex(0x777777)), 1, 1e-9);
  // The white labels the gold buttons had: unreadable.
  EXPECT_NEAR(ContrastRatio(Hex(0xffffff), Hex(0xffe28a)), 1.27, 0.01);
  // Swapping the two colours must not change the ratio.
  EXPECT_NEAR(ContrastRatio(Hex(0xffe28a), Hex(0xffffff)), 1.27, 0.01);
  engine::Color half = Over(Hex(0x000000, 0.5f), Hex(0xffffff));
  EXPECT_FLOAT_EQ(half.g, 0.5f);
  EXPECT_FLOAT_EQ(half.a, 1);
}

TEST(ThemeTest, EveryLabelReadsOnItsBackground) {
  // Without this, an empty table would pass the loop below unchecked.
  ASSERT_FALSE(driftline::ThemeColourPairs().empty());
  for (const driftline::ColourPair& pair : driftline::ThemeColourPairs()) {
    // A translucent background is first blended onto what lies under it, since the contrast
    // depends on the colour that is seen.
    engine::Color background = Over(pair.background, pair.under);
    double ratio = ContrastRatio(pair.text, background);
    EXPECT_GE(ratio, READABLE) << pair.name << ": " << HexOf(pair.text) << " on " << HexOf(background);
    std::printf("%-44s %s on %s  %.2f:1\n", std::string(pair.name).c_str(), HexOf(pair.text).c_str(),
                HexOf(background).c_str(), ratio);
  }
}

// The table's backgrounds are the art's own colours, so a change of the art shows here.
TEST(ThemeTest, TheBackgroundsAreTheArtsColours) {
  for (const driftline::ColourPair& pair : driftline::ThemeColourPairs()) {
    if (pair.art.empty()) continue;
    std::string art = Art(pair.art);
    ASSERT_FALSE(art.empty()) << pair.art;
    // A plain, case-sensitive text search: the art must spell the colour as HexOf does, with six
    // lower-case digits. It looks for the unblended background.
    EXPECT_NE(art.find(HexOf(pair.background)), std::string::npos) << pair.name << ": " << pair.art;
  }
}

}  // namespace
