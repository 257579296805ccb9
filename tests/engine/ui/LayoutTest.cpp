/*
 * Checks where the layout groups and the size fitter put UI children by comparing resolved rects,
 * in canvas units, with hand-computed ones. Panel gives a test a fixed 1000 x 800 parent; the test
 * adds a group or fitter, creates children, calls Layout() and then reads the rects. Children are
 * laid out in creation order unless a test reorders them. Canvas y grows upwards, so a column
 * filled from the top has falling y values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::RectTransform;
using engine::TextAnchor;
using engine::UiRect;
using engine::Vector2;
using uitest::UiWorld;

// A 1000 x 800 panel at the canvas's bottom-left corner.
struct Panel : UiWorld {
  RectTransform* panel;
  Panel() {
    panel = engine::ui::CreateUiObject(scene(), "Panel", root());
    Place(panel, {0, 0, 1000, 800});
  }
  // The size goes into sizeDelta, which is the real size only while the child's anchors coincide;
  // a group may override it during layout.
  RectTransform* Child(const std::string& name, Vector2 size) {
    RectTransform* rt = engine::ui::CreateUiObject(scene(), name, &panel->transform());
    rt->sizeDelta = size;
    return rt;
  }
  // Rebuilds at once, without running a frame. A test that changes a group setting or a child's
  // active state has to call it again before reading rects.
  void Layout() { engine::RebuildLayout(panel->gameObject()); }
};

// Compares with a tolerance because the rects come out of float arithmetic. EXPECT, not ASSERT, so
// one wrong field does not hide the others.
void ExpectRect(const UiRect& expected, const UiRect& actual, const std::string& what) {
  EXPECT_NEAR(expected.x, actual.x, 0.01f) << what;
  EXPECT_NEAR(expected.y, actual.y, 0.01f) << what;
  EXPECT_NEAR(expected.width, actual.width, 0.01f) << what;
  EXPECT_NEAR(expected.height, actual.height, 0.01f) << what;
}

TEST(LayoutTest, VerticalGroupStacksActiveChildrenInSiblingOrder) {
  Panel w;
  auto* group = w.panel->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  // The order is left, right, top, bottom: children start at x 10, and the inner width is 1000 -
  // 10 - 20 = 970.
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  RectTransform* a = w.Child("A", {200, 100});
  RectTransform* hidden = w.Child("Hidden", {200, 300});
  RectTransform* b = w.Child("B", {300, 50});
  RectTransform* ignored = w.Child("Ignored", {50, 50});
  // ignoreLayout takes the child out of both the placement and the preferred size, so the position
  // set by hand must survive the rebuild.
  ignored->gameObject().AddComponent<engine::LayoutElement>()->ignoreLayout = true;
  ignored->anchoredPosition = {7, 7};
  hidden->gameObject().SetActive(false);
  w.Layout();
  // From the top (y 800) down: padding 30, A 100, spacing 5, B 50.
  ExpectRect({10, 670, 200, 100}, a->canvasRect(), "A");
  ExpectRect({10, 615, 300, 50}, b->canvasRect(), "B right after A: the inactive child takes no room");
  EXPECT_EQ((Vector2{7, 7}), ignored->anchoredPosition);
  // Width is the widest child plus side padding, 10 + 300 + 20 = 330; height is 30 + 100 + 5 + 50
  // + 40 = 225. Neither the hidden nor the ignored child counts.
  EXPECT_EQ((Vector2{330, 225}), group->PreferredSize());

  hidden->gameObject().SetActive(true);
  w.Layout();
  // Its top edge is 800 - 30 - 100 - 5 = 665, so y is 365; B follows at 365 - 5 - 50 = 310.
  ExpectRect({10, 365, 200, 300}, hidden->canvasRect(), "switched on: placed between A and B");
  ExpectRect({10, 310, 300, 50}, b->canvasRect(), "B moved down");

  b->transform().SetAsFirstSibling();
  // Across means horizontally for a vertical group: B's own width of 300 gives way to 970, while
  // its height of 50 stays.
  group->childControlAcross = true;
  w.Layout();
  ExpectRect({10, 720, 970, 50}, b->canvasRect(), "first now, and as wide as the inner width");
}

TEST(LayoutTest, ChildAlignmentPlacesTheLine) {
  // The free space is 750 x 700. MiddleCenter puts half of it before the row, giving x 375 and y
  // 350; LowerRight puts all 750 on the left and none below.
  struct Case {
    TextAnchor alignment;
    UiRect first;
  };
  // Two 100 x 100 children, spacing 50: the row is 250 wide inside 1000 x 800.
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0, 700, 100, 100}},
      {TextAnchor::MiddleCenter, {375, 350, 100, 100}},
      {TextAnchor::LowerRight, {750, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    Panel w;
    auto* group = w.panel->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    group->spacing = 50;
    group->childAlignment = c.alignment;
    RectTransform* first = w.Child("First", {100, 100});
    RectTransform* second = w.Child("Second", {100, 100});
    w.Layout();
    std::string what = "alignment " + std::to_string(static_cast<int>(c.alignment));
    ExpectRect(c.first, first->canvasRect(), what);
    // The step to the second child is its neighbour's width plus the spacing, 100 + 50, whatever
    // the alignment.
    ExpectRect({c.first.x + 150, c.first.y, 100, 100}, second->canvasRect(), what);
  }
}

TEST(LayoutTest, GridPlacesCellsRowByRow) {
  using Constraint = engine::GridLayoutGroup::Constraint;
  struct Case {
    const char* name;
    Constraint constraint;
    int count;
    int columns;
    // Child 5 shows the column count: with four columns it is in column 1, x = 10 + 250 = 260;
    // with three it is in column 2, x = 10 + 500 = 510. Both are in the second row, y = 800 - 10 -
    // 300 - 20 - 300 = 170.
    UiRect sixth;  // child 5
    // Four columns need 4 x 200 + 3 x 50 + 20 = 970, and two rows 2 x 300 + 20 + 20 = 640. Three
    // columns make three rows, 960 high, more than the panel's 800; the preferred size is not cut
    // to fit.
    Vector2 preferred;
  };
  // Cells 200 x 300 with spacing 50 x 20 and padding 10 all round, in a 1000-wide panel;
  // seven children.
  const Case cases[] = {
      {"flexible: four columns fit 980", Constraint::Flexible, 0, 4, {260, 170, 200, 300}, {970, 640}},
      {"three columns", Constraint::FixedColumnCount, 3, 3, {510, 170, 200, 300}, {720, 960}},
      {"two rows", Constraint::FixedRowCount, 2, 4, {260, 170, 200, 300}, {970, 640}},
  };
  for (const Case& c : cases) {
    Panel w;
    auto* grid = w.panel->gameObject().AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {200, 300};
    grid->spacing = {50, 20};
    grid->padding = {10, 10, 10, 10};
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    std::vector<RectTransform*> cells;
    // The 10 x 10 size must have no effect, as the grid gives its children cellSize. Seven
    // children leave the last row partly filled, so two rows need 7 / 2 rounded up, 4 columns.
    for (int i = 0; i < 7; ++i) cells.push_back(w.Child("Cell " + std::to_string(i), {10, 10}));
    w.Layout();
    EXPECT_EQ(c.columns, grid->ColumnCount(7)) << c.name;
    ExpectRect({10, 490, 200, 300}, cells[0]->canvasRect(), c.name);
    ExpectRect(c.sixth, cells[5]->canvasRect(), c.name);
    EXPECT_EQ(c.preferred, grid->PreferredSize()) << c.name;
  }
}

TEST(LayoutTest, GridSkipsInactiveCells) {
  Panel w;
  auto* grid = w.panel->gameObject().AddComponent<engine::GridLayoutGroup>();
  // Two cells fill the 1000-wide panel exactly, so a slot wrongly kept for the inactive child
  // would push B to the second row.
  grid->cellSize = {500, 100};
  RectTransform* a = w.Child("A", {1, 1});
  RectTransform* off = w.Child("Off", {1, 1});
  RectTransform* b = w.Child("B", {1, 1});
  RectTransform* c = w.Child("C", {1, 1});
  off->gameObject().SetActive(false);
  w.Layout();
  ExpectRect({0, 700, 500, 100}, a->canvasRect(), "A");
  ExpectRect({500, 700, 500, 100}, b->canvasRect(), "B takes the second cell");
  ExpectRect({0, 600, 500, 100}, c->canvasRect(), "C opens the second row");
}

TEST(LayoutTest, FittedContentGrowsWithItsRows) {
  Panel w;
  RectTransform* content = w.Child("Content", {0, 0});
  // Anchored along the parent's top edge with the pivot at the top: the width follows the parent,
  // and a change of height moves only the bottom edge.
  content->SetAnchors({0, 1}, {1, 1});
  content->pivot = {0.5f, 1};
  auto* group = content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 10;
  group->padding.top = 20;
  group->childControlAcross = true;
  content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  auto addRow = [&](int i) {
    RectTransform* row = engine::ui::CreateUiObject(w.scene(), "Row " + std::to_string(i), &content->transform());
    row->sizeDelta = {0, 100};
    return row;
  };
  for (int i = 0; i < 5; ++i) addRow(i);
  w.Layout();
  // The height is 20 + 5 x 100 + 4 x 10 = 560, so the bottom is at 800 - 560 = 240. A sixth row
  // adds 100 + 10.
  ExpectRect({0, 240, 1000, 560}, content->canvasRect(), "five rows hang from the top");
  RectTransform* sixth = addRow(5);
  w.Layout();
  ExpectRect({0, 130, 1000, 670}, content->canvasRect(), "a sixth row grows it downwards");
  ExpectRect({0, 130, 1000, 100}, sixth->canvasRect(), "the new row at the bottom, full width");
}

TEST(LayoutTest, FitterSizesTextWithTheMeasureHook) {
  Panel w;
  engine::Text* label = engine::ui::CreateText(w.scene(), "Label", &w.panel->transform(), "abc", 40);
  auto* fitter = label->gameObject().AddComponent<engine::ContentSizeFitter>();
  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  w.Layout();
  EXPECT_NEAR(66, label->canvasRect().width, 0.01f);  // estimate: 3 x 0.55 em
  EXPECT_NEAR(48, label->canvasRect().height, 0.01f);  // 1.2 em

  // The hook is set through a static call, not on this label, so it has to be cleared again before
  // other tests measure text. Clearing it before the checks is fine: the rebuild has already
  // stored the measured size.
  engine::Text::SetMeasureHook([](const engine::Text& t, float) {
    return Vector2{10.0f * static_cast<float>(t.plainText().size()), 77};
  });
  w.Layout();
  engine::Text::SetMeasureHook(nullptr);
  EXPECT_NEAR(30, label->canvasRect().width, 0.01f);
  EXPECT_NEAR(77, label->canvasRect().height, 0.01f);
}

}  // namespace
