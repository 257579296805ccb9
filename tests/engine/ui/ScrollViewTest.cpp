/*
 * Checks that a scroll view moves its content by drag and wheel, keeps it within range, and
 * separates drags from row clicks. ListScreen builds the list and counts clicks per row; tests
 * drive it with simulated input and read the content's offset. The range is content height minus
 * the 400-high window, so ten rows give 600 and four give 0. The normalized position is 1 at the
 * top and 0 at the bottom.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::Button;
using engine::RectTransform;
using engine::ScrollView;
using engine::Vector2;
using uitest::UiWorld;

// A list window 800 x 400 (canvas units) at (100, 1000) with rows of 100, each a button.
struct ListScreen : UiWorld {
  ScrollView* scroll;
  std::vector<Button*> rows;
  std::vector<int> clicks;

  ListScreen(int rowCount, int width = 1242, int height = 2688) : UiWorld(width, height) {
    scroll = engine::ui::CreateScrollView(scene(), "List", root());
    Place(scroll, {100, 1000, 800, 400});
    clicks.assign(static_cast<std::size_t>(rowCount), 0);
    for (int i = 0; i < rowCount; ++i) {
      Button* row = engine::ui::CreateButton(scene(), "Row " + std::to_string(i), &scroll->content->transform(), "");
      row->GetComponent<RectTransform>()->sizeDelta = {0, 100};
      // The listener holds this object's address, so a ListScreen must stay where it was built.
      row->onClick.AddListener([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
      rows.push_back(row);
    }
    Frame();  // lays the list out
  }
  float offset() const { return scroll->content->anchoredPosition.y; }
  // A canvas point on the screen.
  Vector2 At(Vector2 canvasPoint) const { return engine::CanvasToScreen(canvas, canvasPoint); }
  // The start is in canvas units but dy is in screen pixels, so the same dy scrolls further on a
  // smaller screen.
  void Drag(Vector2 from, float dy) { Gesture({At(from), At(from) + Vector2{0, dy}}); }
};

TEST(ScrollViewTest, DragsAndWheelStayWithinTheContent) {
  struct Case {
    const char* name;
    int rows;
    int screenWidth;
    float dragUp;  // screen pixels; 0: none
    float wheel;  // wheel steps; 0: none
    float offset;  // content moved up, canvas units
    float normalized;
  };
  // Ten rows scroll by at most 1000 - 400 = 600; one wheel step is 100 units. On the 621-wide
  // screen the scale is 0.5, so 100 pixels move the content 200.
  const Case cases[] = {
      {"drag up", 10, 1242, 300, 0, 300, 0.5f},
      {"drag far past the end", 10, 1242, 2000, 0, 600, 0},
      {"drag down at the top", 10, 1242, -300, 0, 0, 1},
      {"wheel down two steps", 10, 1242, 0, -2, 200, 1 - 200.0f / 600},
      {"wheel up at the top", 10, 1242, 0, 3, 0, 1},
      {"half-size screen: pixels are two canvas units", 10, 621, 100, 0, 200, 1 - 200.0f / 600},
      {"short content stays at the top", 3, 1242, 300, -2, 0, 1},
  };
  for (const Case& c : cases) {
    // The height shrinks in proportion, so the canvas fills the screen without bars.
    ListScreen w(c.rows, c.screenWidth, 2688 * c.screenWidth / 1242);
    std::vector<Vector2> changes;
    w.scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
    if (c.dragUp != 0) w.Drag({500, 1200}, c.dragUp);
    if (c.wheel != 0) {
      // The wheel goes to what lies under the pointer, so the pointer must be over the list first.
      w.events->SetPointerPosition(w.At({500, 1200}));
      w.input.Scroll({0, c.wheel});
      w.Frame();
    }
    EXPECT_NEAR(c.offset, w.offset(), 0.01f) << c.name;
    EXPECT_NEAR(c.normalized, w.scroll->verticalNormalizedPosition(), 0.001f) << c.name;
    // Listeners must hear of a real move, but not of input that the limits cancel completely.
    EXPECT_EQ(c.offset != 0, !changes.empty()) << c.name;
    for (int clicks : w.clicks) EXPECT_EQ(0, clicks) << c.name << ": a drag over rows is no click";
  }
}

TEST(ScrollViewTest, RowsClickWhenTappedAndOnlyInsideTheViewport) {
  ListScreen w(10);
  // The window spans y 1000 to 1400, so at offset 0 row 0 covers 1300 to 1400.
  w.Tap(w.At({500, 1350}));
  EXPECT_EQ(1, w.clicks[0]);
  // A drag that comes back to where it started scrolled the list: still no click.
  w.Gesture({w.At({500, 1350}), w.At({500, 1410}), w.At({500, 1350})});
  EXPECT_EQ(1, w.clicks[0]);
  EXPECT_NEAR(0, w.offset(), 0.01f);

  w.Drag({500, 1200}, 300);  // rows 3..6 in view now
  ASSERT_NEAR(300, w.offset(), 0.01f);
  // Row 0 now lies above the window: its rect is there but clipped away.
  EXPECT_TRUE(w.rows[0]->GetComponent<engine::Image>()->screenRect().Contains(w.At({500, 1650})));
  EXPECT_EQ(nullptr, w.events->RaycastAt(w.At({500, 1650})));
  w.Tap(w.At({500, 1650}));
  EXPECT_EQ(1, w.clicks[0]);
  // With the content 300 higher, the same point now falls on row 3.
  w.Tap(w.At({500, 1350}));
  EXPECT_EQ(1, w.clicks[3]);
}

TEST(ScrollViewTest, ShrinkingContentIsClampedAgain) {
  ListScreen w(10);
  w.scroll->SetVerticalNormalizedPosition(0);
  ASSERT_NEAR(600, w.offset(), 0.01f);
  for (int i = 4; i < 10; ++i) w.rows[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
  // The frame lays out the remaining rows and pulls the old offset of 600 back into the new range.
  w.Frame();
  EXPECT_NEAR(0, w.offset(), 0.01f);  // four rows fit: back at the top, no gap
  w.rows[4]->gameObject().SetActive(true);
  w.rows[5]->gameObject().SetActive(true);
  // Six rows give a range of 600 - 400 = 200. The frame must come before the next call, which
  // places the content by its current height.
  w.Frame();
  w.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(200, w.offset(), 0.01f);
}

}  // namespace
