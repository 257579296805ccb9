// A light label with an outline reads on light and on dark art alike: the ring is drawn
// around the glyphs in its own colour, at the label's alpha.
#include <gtest/gtest.h>

#include <string>

#include "PresentWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using presenttest::Box;
using presenttest::Near;
using presenttest::PresentWorld;
using presenttest::Rgb;

struct Counts {
  int white = 0;
  int dark = 0;
};

// White and near-black pixels of the label's area.
Counts Count(const PresentWorld& world, int y0, int y1) {
  Counts counts;
  for (int y = y0; y <= y1; ++y) {
    for (int x = 0; x < PresentWorld::WIDTH; ++x) {
      const auto p = world.At(x, y);
      if (Near(p, Rgb(255, 255, 255), 10)) ++counts.white;
      // The bounds fit the outline colour set in the tests below: 0.106, 0.141 and 0.22 of 255 are
      // about 27, 36 and 56, so blue needs the higher limit.
      if (p.r < 40 && p.g < 40 && p.b < 60) ++counts.dark;
    }
  }
  return counts;
}

class TextOutlineTest : public ::testing::TestWithParam<bool> {};

TEST_P(TextOutlineTest, TheRingIsDrawnAroundTheGlyphs) {
  const bool outlined = GetParam();
  for (const char* sky : {"#fdf0d4", "#ffffff", "#10233d"}) {  // the palest day sky, white, night water
    SCOPED_TRACE(sky);
    PresentWorld world;
    world.WorldSprite(world.FlatSprite("sky", sky, 8), {0, 0, 0})->transform().SetLocalScale({60, 120, 1});
    engine::Text* label = engine::ui::CreateText(world.scene(), "Label", world.root(), "1.5K", 120);
    // At three canvas units to the pixel this rect covers rows 400 to 500, the rows that Count
    // scans; move one and the other must follow.
    PresentWorld::Place(label, {0, 1200, 1242, 300});
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = engine::Color::White();
    label->outlineColor = engine::Color{0.106f, 0.141f, 0.22f, 1};
    label->outlineWidth = outlined ? 5 : 0;
    world.Frame();
    const Counts counts = Count(world, 400, 500);
    const std::string colour(sky);
    // On the white sky the background itself counts as white, so the number would say nothing
    // about the glyphs.
    if (colour != "#ffffff") {
      EXPECT_GT(counts.white, 50) << "the glyphs themselves";
    }
    if (outlined) {
      EXPECT_GT(counts.dark, 100) << "a ring around them";
    } else if (colour != "#10233d") {
      // The night sky is 16, 35, 61, right beside the dark bound in blue, so a count of zero is
      // asked for on the two pale skies alone.
      EXPECT_EQ(counts.dark, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithout, TextOutlineTest, ::testing::Bool());

TEST(TextOutlineTest, TheRingFadesWithTheLabel) {
  PresentWorld world;
  world.WorldSprite(world.FlatSprite("sky", "#ffffff", 8), {0, 0, 0})->transform().SetLocalScale({60, 120, 1});
  engine::Text* label = engine::ui::CreateText(world.scene(), "Label", world.root(), "1.5K", 120);
  PresentWorld::Place(label, {0, 1200, 1242, 300});
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->outlineColor = engine::Color::Black();
  label->outlineWidth = 5;
  // The outline colour stays opaque black, so it is the label's zero alpha that has to hide the
  // ring; a ring drawn at its own alpha would stand out on the white sky.
  label->color = engine::Color::White().WithAlpha(0);
  world.Frame();
  EXPECT_TRUE(world.Drawn(0, 400, PresentWorld::WIDTH - 1, 500, Rgb(255, 255, 255)).empty());
}

}  // namespace
