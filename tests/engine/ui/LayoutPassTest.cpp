/*
 * Builds lists of rows, changes them and checks where the rows end up after the next layout. Most
 * checks measure from the top edge of the list or panel down to a row, so they show the sum of the
 * heights above that row. Layout runs within Frame, or at once through RebuildLayout, and rects
 * read before either may be out of date.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/UiWorld.h"

// Layout visits only the objects that carry live layout components; these show that every
// change that must move a rect still does, with the engine's own frames doing the layout.
namespace {

using engine::ContentSizeFitter;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::VerticalLayoutGroup;
using uitest::UiWorld;

constexpr auto PREFERRED = ContentSizeFitter::FitMode::PreferredSize;

// Canvas > List (vertical group, 1000 wide, pinned at the top-left, fitted in height)
// holding rows 100 high.
struct List : UiWorld {
  RectTransform* list;
  VerticalLayoutGroup* group;

  // The height is pinned at 0 because the fitter sets it from the rows. The top-left pin keeps the
  // top edge in place while the list grows downwards.
  List() {
    list = engine::ui::CreateUiObject(scene(), "List", root());
    list->Pin({0, 1}, {0, 1}, {1000, 0});
    group = list->gameObject().AddComponent<VerticalLayoutGroup>();
    list->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = PREFERRED;
  }
  // Without a parent the row goes into the list. Passing another parent makes a row that the
  // list's group does not place until it is moved in.
  RectTransform* Row(const std::string& name, float height = 100, engine::Transform* parent = nullptr) {
    RectTransform* row = engine::ui::CreateUiObject(scene(), name, parent != nullptr ? parent : &list->transform());
    row->sizeDelta = {200, height};
    return row;
  }
  float Height() const { return list->canvasRect().height; }
  // Distance of the row's top edge below the list's top edge.
  float Top(const RectTransform* row) const { return list->canvasRect().yMax() - row->canvasRect().yMax(); }
};

TEST(LayoutPassTest, EachChangeIsLaidOutByTheNextFrame) {
  struct Case {
    const char* change;
    std::function<void(List&, RectTransform* a, RectTransform* b)> apply;
    float height;  // of the list afterwards
    float topOfB;
  };
  // Both rows are 100 high at the start, so the list is 200 and B starts at 100. Resizing A to 250
  // gives 250 + 100 = 350 with B at 250. Moving in a row of 50 as the first gives 250 with B at 50
  // + 100 = 150.
  const Case cases[] = {
      {"nothing", [](List&, RectTransform*, RectTransform*) {}, 200, 100},
      {"a row added", [](List& w, RectTransform*, RectTransform*) { w.Row("C"); }, 300, 100},
      {"a row switched off", [](List&, RectTransform* a, RectTransform*) { a->gameObject().SetActive(false); }, 100, 0},
      {"a row resized", [](List&, RectTransform* a, RectTransform*) { a->sizeDelta.y = 250; }, 350, 250},
      {"rows swapped", [](List&, RectTransform*, RectTransform* b) { b->transform().SetAsFirstSibling(); }, 200, 0},
      {"a row moved out", [](List& w, RectTransform* a, RectTransform*) { a->transform().SetParent(w.root()); }, 100,
       0},
      {"a row moved in",
       [](List& w, RectTransform*, RectTransform*) {
         RectTransform* outside = w.Row("Outside", 50, w.root());
         outside->transform().SetParent(&w.list->transform());
         outside->transform().SetAsFirstSibling();
       },
       250, 150},
  };
  for (const Case& c : cases) {
    List w;
    RectTransform* a = w.Row("A");
    RectTransform* b = w.Row("B");
    w.Frame();
    // Confirms the starting layout, so that a wrong result below can be put down to the change.
    ASSERT_FLOAT_EQ(200, w.Height()) << c.change;
    c.apply(w, a, b);
    w.Frame();
    EXPECT_FLOAT_EQ(c.height, w.Height()) << c.change;
    EXPECT_FLOAT_EQ(c.topOfB, w.Top(b)) << c.change;
  }
}

TEST(LayoutPassTest, GroupsStopAndResumeWithTheirComponentAndObject) {
  List w;
  RectTransform* a = w.Row("A");
  RectTransform* b = w.Row("B");
  w.Frame();
  ASSERT_FLOAT_EQ(100, w.Top(b));

  w.group->SetEnabled(false);
  // Resized while the group is disabled: B must stay at 100 now and move to 300 once the group is
  // back, although nothing touches A again.
  a->sizeDelta.y = 300;
  w.Frame();
  EXPECT_FLOAT_EQ(100, w.Top(b)) << "a disabled group leaves its rows alone";
  w.group->SetEnabled(true);
  w.Frame();
  EXPECT_FLOAT_EQ(300, w.Top(b)) << "enabled again: laid out at once";

  w.list->gameObject().SetActive(false);
  // The same with the whole object off. The new height has to be picked up on switching on, as no
  // later change announces it.
  a->sizeDelta.y = 50;
  w.Frame();
  w.list->gameObject().SetActive(true);
  w.Frame();
  EXPECT_FLOAT_EQ(50, w.Top(b)) << "the object switched off and on again";

  w.scene().Destroy(&w.list->gameObject());
  w.Frame();
  w.Frame();  // nothing left to lay out, and nothing dangles
}

TEST(LayoutPassTest, AGroupAddedLaterOrCopiedIsLaidOut) {
  UiWorld w;
  RectTransform* panel = engine::ui::CreateUiObject(w.scene(), "Panel", w.root());
  panel->Pin({0, 1}, {0, 1}, {500, 1000});
  for (const char* name : {"A", "B"}) {
    engine::ui::CreateUiObject(w.scene(), name, &panel->transform())->sizeDelta = {100, 100};
  }
  // Lets a frame pass without a group, so the group added next joins objects that have already
  // been through a frame.
  w.Frame();
  panel->gameObject().AddComponent<VerticalLayoutGroup>();
  w.Frame();
  auto* second = engine::ui::RectOf(*panel->transform().GetChild(1));
  EXPECT_FLOAT_EQ(100, panel->canvasRect().yMax() - second->canvasRect().yMax());

  GameObject* copy = w.scene().Instantiate(panel->gameObject(), w.root());
  auto* copyRect = copy->GetComponent<RectTransform>();
  auto* copySecond = engine::ui::RectOf(*copy->transform().GetChild(1));
  // The second row's own height plays no part in its offset, which must be the 70 of the row above
  // it. The original rows are still 100 high, so a result of 100 would mean the copy had not been
  // laid out anew.
  copySecond->sizeDelta.y = 40;
  engine::ui::RectOf(*copy->transform().GetChild(0))->sizeDelta.y = 70;
  w.Frame();
  EXPECT_FLOAT_EQ(70, copyRect->canvasRect().yMax() - copySecond->canvasRect().yMax()) << "the copy's group works";
}

// One pass must handle a child before its parent at every depth: text fitters, then the
// fitted row group, then the list.
TEST(LayoutPassTest, NestedFittersSettleInOnePass) {
  List w;
  // Height 0, as the row's own fitter must set it from the two texts inside.
  RectTransform* row = w.Row("Row", 0);
  row->gameObject().AddComponent<VerticalLayoutGroup>();
  row->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = PREFERRED;
  engine::Text* first = engine::ui::CreateText(w.scene(), "First", &row->transform(), "one", 40);
  engine::Text* second = engine::ui::CreateText(w.scene(), "Second", &row->transform(), "two", 40);
  for (engine::Text* t : {first, second}) {
    // Without wrapping, the number of lines depends only on the line breaks in the text and not on
    // its width.
    t->wrap = false;
    t->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = PREFERRED;
  }
  RectTransform* after = w.Row("After");

  // Called directly, with no frame, so one pass has to settle all three levels. If the list were
  // handled before the row, After would be placed by the row's old height of 0.
  engine::RebuildLayout(w.list->gameObject());
  EXPECT_FLOAT_EQ(96, w.Top(after)) << "two lines of 48";
  // Three lines of 48 now make 144, and After adds its 100 for a list height of 244.
  second->SetText("two\nlines");
  engine::RebuildLayout(w.list->gameObject());
  EXPECT_FLOAT_EQ(144, w.Top(after)) << "the text grew by a line";
  EXPECT_FLOAT_EQ(244, w.Height());

  // A pass over a subtree leaves the rest alone.
  first->SetText("one\nmore");
  // The first text now has a second line too, which a pass over the whole list would turn into
  // 192. Only the second text's subtree is laid out, so After stays at 144.
  engine::RebuildLayout(second->gameObject());
  EXPECT_FLOAT_EQ(144, w.Top(after));
}

TEST(LayoutPassTest, TouchlessFramesStillLayOutAndTapsStillHit) {
  List w;
  RectTransform* a = w.Row("A");
  int clicks = 0;
  engine::Button* button = engine::ui::CreateButton(w.scene(), "Button", &w.list->transform(), "Go");
  engine::ui::RectOf(button->transform())->sizeDelta = {200, 100};
  button->onClick.AddListener([&clicks] { ++clicks; });
  w.Frame();
  // Moves the button down from 100 to 400. The tap afterwards aims at the new place, so it also
  // shows that the hit test uses the rects from the layout.
  a->sizeDelta.y = 400;
  w.Frame();  // no touch: the layout still runs
  EXPECT_FLOAT_EQ(400, w.Top(engine::ui::RectOf(button->transform())));
  w.Tap(UiWorld::Center(button->GetComponent<engine::Image>()));
  EXPECT_EQ(1, clicks);
  w.Frame();
  EXPECT_EQ(nullptr, w.events->HitForPointer(0)) << "no touch this frame";
}

// The walks know components by tags set in their constructors; a copy must keep them.
TEST(LayoutPassTest, ACopiedButtonIsHitAndPlaced) {
  UiWorld w;
  engine::Button* original = engine::ui::CreateButton(w.scene(), "Button", w.root(), "Go");
  UiWorld::Place(original, {100, 100, 300, 120});
  GameObject* copy = w.scene().Instantiate(original->gameObject(), w.root());
  auto* button = copy->GetComponent<engine::Button>();
  // Placed away from the original, so a hit at (250, 760), its centre, can only come from the
  // copy.
  UiWorld::Place(button, {100, 700, 300, 120});
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  w.Frame();
  w.Tap(UiWorld::Center(copy->GetComponent<engine::Image>()));
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(copy->GetComponent<engine::Image>(), w.events->RaycastAt({250.0f, 760.0f}));
}

}  // namespace
