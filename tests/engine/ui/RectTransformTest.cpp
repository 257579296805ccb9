/*
 * Checks how RectTransform turns anchors, pivot, size and position into rects, both in canvas
 * units and in screen pixels. The main test runs a table of placements against a table of screens:
 * the canvas rect must be the same on all of them, while the screen rect is that rect scaled and
 * shifted by the letterbox origin. The other tests cover nesting, a canvas without letterbox and
 * the setters that move some edges and keep others. Rects are read straight after the change, with
 * no frame in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::RectTransform;
using engine::UiRect;
using engine::Vector2;
using uitest::UiWorld;

void ExpectRect(const UiRect& expected, const UiRect& actual, const std::string& what) {
  constexpr float tolerance = 0.01f;
  EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
  EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
  EXPECT_NEAR(expected.width, actual.width, tolerance) << what;
  EXPECT_NEAR(expected.height, actual.height, tolerance) << what;
}

// One screen and the mapping expected on it. The scale is the smaller of width / 1242 and height /
// 2688, and the origin is half of what is left over: for 621 x 2688 the scale is 0.5, the canvas
// is 1344 high, and (2688 - 1344) / 2 = 672.
struct Screen {
  const char* name;
  int width;
  int height;
  float scale;
  Vector2 origin;  // the letterboxed canvas's bottom-left corner on the screen
};

// The reference size itself; a wide screen (letterbox bars left and right); a half-size
// tall screen (bars top and bottom).
const Screen SCREENS[] = {
    {"reference", 1242, 2688, 1.0f, {0, 0}},
    {"wide", 2484, 2688, 1.0f, {621, 0}},
    {"narrow", 621, 2688, 0.5f, {0, 672}},
};

struct Case {
  const char* name;
  std::function<void(RectTransform&)> place;
  UiRect canvasRect;  // expected, canvas units
};

// Stretch takes left, right, top, bottom, so insets of 10, 20, 30, 40 leave 1212 x 2618 at (10,
// 40). In the last case 700 + 700 exceeds 1242: the width stops at 0 instead of going negative,
// halfway between the crossed edges at 700 and 542.
const Case CASES[] = {
    {"full stretch", [](RectTransform& r) { r.Stretch(); }, {0, 0, 1242, 2688}},
    {"stretch with insets", [](RectTransform& r) { r.Stretch(10, 20, 30, 40); }, {10, 40, 1212, 2618}},
    {"top edge bar",
     [](RectTransform& r) {
       r.SetAnchors({0, 1}, {1, 1});
       r.pivot = {0.5f, 1};
       // sizeDelta adds to the span between the anchors. Across, that span is the full 1242;
       // vertically the anchors coincide, so 200 is the height itself, hanging from 2688.
       r.sizeDelta = {0, 200};
     },
     {0, 2488, 1242, 200}},
    {"left edge column",
     [](RectTransform& r) {
       r.SetAnchors({0, 0}, {0, 1});
       r.pivot = {0, 0.5f};
       // The height is 2688 - 100 = 2588, and the centred pivot splits the missing 100 evenly,
       // hence y 50.
       r.sizeDelta = {150, -100};
       r.anchoredPosition = {20, 0};
     },
     {20, 50, 150, 2588}},
    {"bottom-right corner",
     [](RectTransform& r) {
       // The offset runs from the parent's corner to the box's own corner: x = 1242 - 10 - 100 =
       // 1132.
       r.Pin({1, 0}, {1, 0}, {100, 50}, {-10, 10});
     },
     {1132, 10, 100, 50}},
    {"centred box",
     [](RectTransform& r) {
       r.Pin({0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {0, 100});
     },
     {471, 1394, 300, 100}},
    {"insets larger than the parent collapse to zero width at the pivot",
     [](RectTransform& r) { r.Stretch(700, 700, 0, 0); },
     {621, 0, 0, 2688}},
};

TEST(RectTransformTest, ResolvesAgainstTheCanvasOnEveryScreen) {
  for (const Screen& screen : SCREENS) {
    for (const Case& c : CASES) {
      // A new world for each pair, so no placement inherits values from the one before.
      UiWorld w(screen.width, screen.height);
      RectTransform* rt = engine::ui::CreateUiObject(w.scene(), "R", w.root());
      c.place(*rt);
      std::string what = std::string(screen.name) + " / " + c.name;
      ExpectRect(c.canvasRect, rt->canvasRect(), what);
      UiRect s = c.canvasRect;
      ExpectRect({screen.origin.x + s.x * screen.scale, screen.origin.y + s.y * screen.scale, s.width * screen.scale,
                  s.height * screen.scale},
                 rt->screenRect(), what);
    }
  }
}

TEST(RectTransformTest, ChildrenResolveInsideTheirParent) {
  UiWorld w(621, 1344);
  RectTransform* box = engine::ui::CreateUiObject(w.scene(), "Box", w.root());
  box->Pin({0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {0, 100});
  RectTransform* inner = engine::ui::CreateUiObject(w.scene(), "Inner", &box->transform());
  inner->Stretch(10, 10, 10, 10);
  // A plain object (no RectTransform) in between passes its parent's rect through.
  auto* plain = w.scene().CreateGameObject("Plain", &inner->transform());
  RectTransform* leaf = engine::ui::CreateUiObject(w.scene(), "Leaf", &plain->transform());
  // The inner rect ends at (761, 1484), so a 40 x 20 leaf pinned to that corner starts at (721,
  // 1464).
  leaf->Pin({1, 1}, {1, 1}, {40, 20});

  ExpectRect({481, 1404, 280, 80}, inner->canvasRect(), "inner");
  ExpectRect({240.5f, 702, 140, 40}, inner->screenRect(), "inner on the half-size screen");
  ExpectRect({721, 1464, 40, 20}, leaf->canvasRect(), "leaf in the inner rect's top-right corner");
}

TEST(RectTransformTest, CanvasWithoutLetterboxCoversTheScreen) {
  UiWorld w(2484, 2688);
  // The canvas now widens to 2484 units at scale 1 instead of leaving bars, so a centred 1242-wide
  // box starts at 621.
  w.canvas->letterbox = false;
  RectTransform* rt = engine::ui::CreateUiObject(w.scene(), "R", w.root());
  rt->Stretch();
  EXPECT_FLOAT_EQ(1.0f, w.canvas->scaleFactor());
  ExpectRect({0, 0, 2484, 2688}, rt->screenRect(), "expanded");
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->sizeDelta = {1242, 100};
  ExpectRect({621, 1294, 1242, 100}, rt->screenRect(), "centred on the wide canvas");
}

TEST(RectTransformTest, OffsetsAndSizeKeepTheOtherEdgesInPlace) {
  UiWorld w;
  RectTransform* rt = engine::ui::CreateUiObject(w.scene(), "R", w.root());
  rt->SetAnchors({0, 0}, {1, 0});
  rt->pivot = {0.5f, 0};
  rt->sizeDelta = {-100, 300};
  // Before this the rect spans x 50 to 1192 and y 0 to 300. The right edge goes to 1242 - 10 =
  // 1232 and the top to 400; the left edge at 50 and the bottom stay, so the width is 1182.
  rt->SetOffsetMax({-10, 400});  // move the top and right edges only
  ExpectRect({50, 0, 1182, 400}, rt->canvasRect(), "after SetOffsetMax");
  // The pivot is at x = 50 + 1182 / 2 = 641 and stays there, so the left edge becomes 641 - 300 =
  // 341.
  rt->SetSize({600, 200});  // around the pivot (bottom centre)
  ExpectRect({341, 0, 600, 200}, rt->canvasRect(), "after SetSize");
}

}  // namespace
