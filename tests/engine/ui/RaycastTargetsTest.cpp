#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using engine::Image;
using engine::RectTransform;
using engine::UiRect;
using engine::Vector2;
using engine::Widget;
using uitest::UiWorld;

constexpr Vector2 POINT{600, 900};  // where every tap lands; canvas units are pixels here
constexpr UiRect AT_POINT{400, 800, 400, 200};

// Upper is hit at the point, over Lower (its earlier sibling), over Behind (in an earlier
// group), over Under (everything). Around them: a label, a layout list whose one target
// row sits below the point, a lower canvas, a second canvas of the same order drawn first,
// a nested canvas under everything that could take a layer of its own, and a canvas on top
// whose layout group is off.
struct TapScene : UiWorld {
  Image* under;
  Image* behind;
  RectTransform* group;
  Image* lower;
  Image* upper;
  Image* glass;
  engine::Text* label;
  RectTransform* list;
  Image* row;
  RectTransform* spacer;
  engine::Canvas* popup;
  Image* cover;
  engine::Canvas* twin;
  Image* twinCover;
  engine::Canvas* nested;
  Image* nestedCover;
  engine::VerticalLayoutGroup* stack;
  Image* stackRow;

  Image* Add(const char* name, engine::Transform* parent, UiRect r) {
    Image* i = engine::ui::CreateImage(scene(), name, parent);
    Place(i, r);
    return i;
  }
  RectTransform* Plain(const char* name, engine::Transform* parent, UiRect r) {
    RectTransform* t = engine::ui::CreateUiObject(scene(), name, parent);
    t->Pin({0, 0}, {0, 0}, r.size(), r.min());
    return t;
  }

  TapScene() {
    nested = engine::ui::CreateCanvas(scene(), "Nested", 5);
    nested->transform().SetParent(root(), false);
    nested->GetComponent<RectTransform>()->Stretch();
    nestedCover = Add("NestedCover", &nested->transform(), AT_POINT);
    under = Add("Under", root(), {0, 0, 1242, 2688});
    RectTransform* back = Plain("Back", root(), {0, 0, 1242, 2688});
    behind = Add("Behind", &back->transform(), AT_POINT);
    group = Plain("Group", root(), {0, 0, 1242, 850});  // the point lies above it
    group->gameObject().AddComponent<engine::RectMask2D>()->SetEnabled(false);
    lower = Add("Lower", &group->transform(), AT_POINT);
    upper = Add("Upper", &group->transform(), AT_POINT);
    glass = Add("Glass", &group->transform(), AT_POINT);
    glass->raycastTarget = false;
    label = engine::ui::CreateText(scene(), "Label", root(), "1.5K");
    Place(label, AT_POINT);

    // Bottom-aligned rows: the spacer first and tall, the row at the bottom, off the point.
    list = Plain("List", root(), {400, 0, 400, 1000});
    auto* layout = list->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout->childAlignment = engine::TextAnchor::LowerLeft;
    spacer = Plain("Spacer", &list->transform(), {0, 0, 400, 800});
    row = Add("Row", &list->transform(), {0, 0, 400, 200});

    popup = engine::ui::CreateCanvas(scene(), "Popup", -1);
    cover = Add("Cover", &popup->transform(), AT_POINT);
    twin = engine::ui::CreateCanvas(scene(), "Twin", 0);
    twin->transform().SetAsFirstSibling();
    twinCover = Add("TwinCover", &twin->transform(), AT_POINT);

    // On top, a canvas with nothing to lay out yet: its group is off, its row off the point.
    engine::Canvas* top = engine::ui::CreateCanvas(scene(), "Top", 2);
    RectTransform* holder = Plain("Stack", &top->transform(), {400, 0, 400, 1000});
    stack = holder->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    stack->childAlignment = engine::TextAnchor::LowerLeft;
    stack->SetEnabled(false);
    stackRow = Add("StackRow", &holder->transform(), {0, 0, 400, 200});
    Plain("StackSpacer", &holder->transform(), {0, 0, 400, 800});
  }

  // This frame's hit for a finger landing at the point, as the game's touch scan sees it.
  Widget* TapHit() {
    input.TouchDown(0, POINT);
    Frame();
    Widget* hit = events->HitForPointer(0);
    input.Up(0, POINT);
    Frame();
    return hit;
  }

  // What is drawn topmost at the point among the targets, from the drawing walk.
  Widget* Drawn() {
    std::vector<engine::UiDrawItem> items;
    engine::CollectUiDrawItems(scene(), items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (it->widget->raycastTarget && it->clip.Contains(POINT) && it->widget->HitTest(POINT, it->rect)) {
        return it->widget;
      }
    }
    return nullptr;
  }
};

struct Change {
  const char* name;
  // Changes the scene between two taps; returns the widget the second tap must hit.
  std::function<Widget*(TapScene&)> apply;
};

const std::vector<Change> CHANGES = {
    {"nothing", [](TapScene& s) { return s.upper; }},
    {"its object switched off",
     [](TapScene& s) {
       s.upper->gameObject().SetActive(false);
       return s.lower;
     }},
    {"the widget disabled",
     [](TapScene& s) {
       s.upper->SetEnabled(false);
       return s.lower;
     }},
    {"the widget destroyed",
     [](TapScene& s) {
       s.scene().Destroy(&s.upper->gameObject());
       s.Frame();  // it goes at the end of a frame, and takes touches until then
       return s.lower;
     }},
    {"moved away",
     [](TapScene& s) {
       s.upper->GetComponent<RectTransform>()->anchoredPosition.x += 500;
       return s.lower;
     }},
    {"resized off the point",
     [](TapScene& s) {
       s.upper->GetComponent<RectTransform>()->sizeDelta = {100, 100};
       return s.lower;
     }},
    {"reparented under the first image",
     [](TapScene& s) {
       s.upper->transform().SetParent(&s.under->transform(), false);
       return s.lower;
     }},
    {"a sibling moved above it",
     [](TapScene& s) {
       s.lower->transform().SetAsLastSibling();
       return s.lower;
     }},
    {"its group moved under the others",
     [](TapScene& s) {
       s.group->transform().SetAsFirstSibling();
       return s.behind;
     }},
    {"a label brought to the front",
     [](TapScene& s) {
       s.label->transform().SetAsFirstSibling();
       s.label->transform().SetAsLastSibling();
       return s.upper;
     }},
    {"a new image over it", [](TapScene& s) { return s.Add("New", &s.group->transform(), AT_POINT); }},
    {"raycastTarget turned off",
     [](TapScene& s) {
       s.upper->raycastTarget = false;
       return s.lower;
     }},
    {"raycastTarget turned on over it",
     [](TapScene& s) {
       s.glass->raycastTarget = true;
       return s.glass;
     }},
    {"a mask above it switched on",
     [](TapScene& s) {
       s.group->GetComponent<engine::RectMask2D>()->SetEnabled(true);
       return s.behind;
     }},
    {"a lower canvas's sort order raised",
     [](TapScene& s) {
       s.popup->sortOrder = 1;
       return s.cover;
     }},
    {"a canvas of the same order moved after it",
     [](TapScene& s) {
       s.twin->transform().SetAsLastSibling();
       return s.twinCover;
     }},
    {"a nested canvas given a layer of its own",
     [](TapScene& s) {
       s.nested->overrideSorting = true;
       return s.nestedCover;
     }},
    {"its canvas switched off",
     [](TapScene& s) {
       s.canvas->SetEnabled(false);
       return s.twinCover;
     }},
    {"a layout row grown onto the point",
     [](TapScene& s) {
       s.row->GetComponent<RectTransform>()->sizeDelta.y = 1000;
       return s.row;
     }},
    {"a layout row moved first",
     [](TapScene& s) {
       s.row->transform().SetAsFirstSibling();
       return s.row;
     }},
    {"a layout child added",
     [](TapScene& s) {
       s.Plain("Filler", &s.list->transform(), {0, 0, 400, 800});
       return s.row;
     }},
    {"a layout group switched on in a canvas with none",
     [](TapScene& s) {
       s.stack->SetEnabled(true);
       return s.stackRow;
     }},
    {"the screen halved",
     [](TapScene& s) {
       engine::Screen::SetResolution(621, 1344);
       return s.under;
     }},
};

// Every tap before a change fills what the hit test keeps; the tap after it must see the
// change, as the drawing does.
TEST(RaycastTargetsTest, EachChangeBetweenTwoTapsAtOnePointMovesTheHit) {
  for (const Change& change : CHANGES) {
    TapScene s;
    ASSERT_EQ(s.upper, s.TapHit()) << change.name;
    ASSERT_EQ(s.upper, s.TapHit()) << change.name;
    Widget* want = change.apply(s);
    EXPECT_EQ(want, s.TapHit()) << change.name;
    EXPECT_EQ(want, s.Drawn()) << change.name;
    EXPECT_EQ(want, s.events->RaycastAt(POINT)) << change.name;
  }
}

// Two scenes one after the other may share addresses: the second must not be answered
// with the first one's targets.
TEST(RaycastTargetsTest, ANewSceneIsNotAnsweredFromAnOldOne) {
  for (int round = 0; round < 3; ++round) {
    TapScene s;
    ASSERT_EQ(s.upper, s.TapHit()) << round;
    if (round == 1) {
      s.upper->raycastTarget = false;
      EXPECT_EQ(s.lower, s.TapHit()) << round;
    }
  }
}

}  // namespace
