/*
 * Checks how touches find their widget and what buttons make of them: which touch index is over
 * the UI, when a press becomes a click, how a button's tint follows its state, and which of
 * several overlapping widgets is hit. Most tests start from a ButtonScreen. Touches fed through
 * input take effect when a frame runs, while RaycastAt answers at once for the tree as it stands.
 * The last test compares RaycastAt over a grid of points with an answer worked out from the
 * drawing list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTraversal.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::Button;
using engine::Image;
using engine::UiRect;
using engine::Vector2;
using uitest::UiWorld;

// A button 400 x 200 with its bottom-left corner at (100, 100), over a clear background
// that covers the upper half of the canvas only.
struct ButtonScreen : UiWorld {
  Button* button;
  int clicks = 0;

  // Passing false for withEventSystem leaves it to the test to add the event system, after other
  // components if need be. At the default size, screen and canvas coordinates are the same; a
  // wider screen shifts the canvas, as the letterbox test shows.
  explicit ButtonScreen(int width = 1242, int height = 2688, bool withEventSystem = true)
      : UiWorld(width, height, withEventSystem) {
    button = engine::ui::CreateButton(scene(), "Button", root(), "OK");
    Place(button, {100, 100, 400, 200});
    button->onClick.AddListener([this] { ++clicks; });
  }
  // The button's image is what a raycast hits, so touches aim at its centre, which is (300, 200).
  Vector2 OnButton() { return Center(button->GetComponent<Image>()); }
};

// Records, from its Update, what a game touch scan would see.
class TouchScanProbe : public engine::ComponentOf<TouchScanProbe> {
 public:
  // The test sets both pointers after adding the component. Until events is set, Update does
  // nothing.
  engine::EventSystem* events = nullptr;
  Button* button = nullptr;
  std::vector<std::string> seen;

 protected:
  // Adds one line for a frame with touches: over or free for each touch index, then the button's
  // state. Frames without a touch add nothing, so the number of lines is the number of touched
  // frames.
  void Update() override {
    if (events == nullptr || engine::Input::touchCount() == 0) return;
    std::string line;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
      line += events->IsPointerOverGameObject(i) ? "over " : "free ";
    line += button->pressed() ? "pressed" : "idle";
    seen.push_back(line);
  }
};

// Fingers 3 and 7 become touch indices 0 and 1. The question is put by index and not by finger id,
// so 2 and -1 name no touch and must give false.
TEST(EventSystemTest, PointerOverIsAskedPerTouchIndex) {
  ButtonScreen w;
  w.input.TouchDown(3, w.OnButton());
  w.input.TouchDown(7, {900, 1200});  // empty canvas: no raycast target there
  w.Frame();
  EXPECT_TRUE(w.events->IsPointerOverGameObject(0));
  EXPECT_FALSE(w.events->IsPointerOverGameObject(1));
  EXPECT_FALSE(w.events->IsPointerOverGameObject(2));
  EXPECT_FALSE(w.events->IsPointerOverGameObject(-1));
  EXPECT_EQ(w.button->GetComponent<Image>(), w.events->HitForPointer(0));
}

TEST(EventSystemTest, AGameScanThatUpdatesFirstStillSeesTheControls) {
  // The probe is added before the event system, so its Update runs first.
  ButtonScreen w(1242, 2688, false);
  auto* probe = w.scene().CreateGameObject("Game")->AddComponent<TouchScanProbe>();
  w.events = engine::ui::CreateEventSystem(w.scene());
  probe->events = w.events;
  probe->button = w.button;

  // A single frame has to do. The probe asks before the event system's own Update has run, yet
  // must see the first touch over the button, the second one free and the button already pressed.
  // Answers left from the frame before would give "free free idle".
  w.input.TouchDown(0, w.OnButton());
  w.input.TouchDown(1, {900, 1200});
  w.Frame();
  ASSERT_EQ(1u, probe->seen.size());
  EXPECT_EQ("over free pressed", probe->seen[0]);
}

struct ClickCase {
  const char* name;
  std::vector<Vector2> path;  // land, moves, lift
  bool interactable;
  int clicks;
};

// The button covers x 100 to 500 and y 100 to 300, so in and inToo lie on it and out does not.
// Only the landing and the lift decide: a finger may leave and come back, or travel 180 across the
// button, and still click.
TEST(EventSystemTest, AClickIsATouchThatLandsAndLiftsOverTheButton) {
  const Vector2 in{300, 200};
  const Vector2 inToo{480, 120};
  const Vector2 out{900, 1000};
  const ClickCase cases[] = {
      {"tap", {in, in}, true, 1},
      {"lands on it, lifts elsewhere", {in, out}, true, 0},
      {"lands elsewhere, lifts on it", {out, in}, true, 0},
      {"slides off and back before lifting", {in, out, in}, true, 1},
      {"moves far inside it (nothing to drag)", {in, inToo, inToo}, true, 1},
      {"not interactable", {in, in}, false, 0},
  };
  for (const ClickCase& c : cases) {
    ButtonScreen w;
    w.button->SetInteractable(c.interactable);
    w.Gesture(c.path);
    EXPECT_EQ(c.clicks, w.clicks) << c.name;
    // No press may stay behind once the finger is up, whether or not the path made a click.
    EXPECT_FALSE(w.button->pressed()) << c.name;
  }
}

// Being hit and being pressed are separate things: the image still takes the touch, so a game scan
// finds it covered, while the button refuses the press.
TEST(EventSystemTest, ADisabledButtonStillCoversTheGameAndLooksDisabled) {
  ButtonScreen w;
  w.button->SetInteractable(false);
  w.input.TouchDown(0, w.OnButton());
  w.Frame();
  EXPECT_TRUE(w.events->IsPointerOverGameObject(0));
  EXPECT_FALSE(w.button->pressed());
  EXPECT_EQ(w.button->colors().disabledColor, w.button->GetComponent<Image>()->tint);
}

TEST(EventSystemTest, PressedStateFollowsTheFinger) {
  ButtonScreen w;
  w.input.TouchDown(0, w.OnButton());
  w.Frame();
  EXPECT_TRUE(w.button->pressed());
  EXPECT_EQ(w.button->colors().pressedColor, w.button->GetComponent<Image>()->tint);
  // The lift takes effect in the next frame, which both ends the press and counts the click.
  w.input.Up(0);
  w.Frame();
  EXPECT_FALSE(w.button->pressed());
  EXPECT_EQ(1, w.clicks);
}

// The tint follows every change it depends on when it happens and holds over the frames
// after, with no per-frame refresh to fall back on.
TEST(EventSystemTest, AButtonsLooksFollowInteractableAndTheFinger) {
  // Red is the normal look after the colours are replaced. It is checked against a literal colour
  // and not against colors(), so the test notices if SetColors did not store the new block.
  enum class Look { Normal, Pressed, Disabled, Red };
  struct Step {
    const char* name;
    std::function<void(ButtonScreen&)> act;
    Look look;
  };
  // The steps run in order on one screen and build on each other. A finger put down in one step
  // stays down until a later one lifts it, so they cannot be reordered or run alone. Switching
  // interactable off and on under a resting finger must bring the pressed look back.
  const Step steps[] = {
      {"idle", [](ButtonScreen&) {}, Look::Normal},
      {"made not interactable", [](ButtonScreen& w) { w.button->SetInteractable(false); }, Look::Disabled},
      {"a finger lands on it", [](ButtonScreen& w) { w.input.TouchDown(0, w.OnButton()); }, Look::Disabled},
      {"lifted, then interactable",
       [](ButtonScreen& w) {
         // The finger that landed while the button was disabled is gone by the time the frame
         // runs, so enabling the button must show the normal look and not the pressed one.
         w.input.Up(0);
         w.button->SetInteractable(true);
       },
       Look::Normal},
      {"a finger lands on it again", [](ButtonScreen& w) { w.input.TouchDown(0, w.OnButton()); }, Look::Pressed},
      {"not interactable under the finger", [](ButtonScreen& w) { w.button->SetInteractable(false); }, Look::Disabled},
      {"interactable again, the finger still down", [](ButtonScreen& w) { w.button->SetInteractable(true); },
       Look::Pressed},
      {"lifted", [](ButtonScreen& w) { w.input.Up(0); }, Look::Normal},
      {"new colours",
       [](ButtonScreen& w) {
         // This changes a copy of the block, so nothing happens to the button until SetColors
         // hands it back.
         Button::ColorBlock colors = w.button->colors();
         colors.normalColor = {1, 0, 0, 1};
         w.button->SetColors(colors);
       },
       Look::Red},
      {"made not interactable while switched off",
       [](ButtonScreen& w) {
         // The change comes while the object is inactive, so the right tint has to be there once
         // the object is switched on again.
         w.button->gameObject().SetActive(false);
         w.button->SetInteractable(false);
         w.button->gameObject().SetActive(true);
       },
       Look::Disabled},
  };
  ButtonScreen w;
  const Image* image = w.button->GetComponent<Image>();
  for (const Step& step : steps) {
    step.act(w);
    // The first frame shows that the change has arrived, the other two that nothing puts an old
    // tint back.
    for (int frame = 0; frame < 3; ++frame) {
      w.Frame();
      const Button::ColorBlock& colors = w.button->colors();
      const engine::Color expected = step.look == Look::Pressed    ? colors.pressedColor
                                     : step.look == Look::Disabled ? colors.disabledColor
                                     : step.look == Look::Red      ? engine::Color{1, 0, 0, 1}
                                                                   : colors.normalColor;
      // Stops at the first wrong tint, because the later steps start from this state.
      ASSERT_EQ(expected, image->tint) << step.name << ", frame " << frame;
    }
  }
}

TEST(EventSystemTest, AGraphicSetAfterTheButtonTakesItsLookAtOnce) {
  ButtonScreen w;
  w.Frame();
  Image* other = engine::ui::CreateImage(w.scene(), "Other", w.root());
  // The button is disabled before it gets the new graphic, so no later change of state can bring
  // the tint along. The first check comes before any frame has run.
  w.button->SetInteractable(false);
  w.button->SetTargetGraphic(other);
  EXPECT_EQ(w.button->colors().disabledColor, other->tint);
  w.Frame();
  EXPECT_EQ(w.button->colors().disabledColor, other->tint);
}

TEST(EventSystemTest, HiddenWidgetsAreNotHit) {
  const std::pair<const char*, std::function<void(Button&)>> hides[] = {
      {"object switched off", [](Button& b) { b.gameObject().SetActive(false); }},
      {"parent switched off",
       [](Button& b) {
         // Puts a holder between the button and its parent and switches off the holder alone, so
         // the button's own object stays on and only an ancestor is inactive.
         auto* holder = b.scene().CreateGameObject("Holder", b.transform().parent());
         b.transform().SetParent(&holder->transform(), false);
         holder->SetActive(false);
       }},
      {"image disabled", [](Button& b) { b.GetComponent<Image>()->SetEnabled(false); }},
      {"image not a raycast target", [](Button& b) { b.GetComponent<Image>()->raycastTarget = false; }},
  };
  for (const auto& [name, hide] : hides) {
    ButtonScreen w;
    // Gives the touch somewhere else to go: a hidden button must let it through to what lies
    // below, not swallow it.
    Image* background = engine::ui::CreateImage(w.scene(), "Background", w.root());
    background->transform().SetAsFirstSibling();  // drawn under the button
    UiWorld::Place(background, {0, 0, 1242, 1344});
    Vector2 p = w.OnButton();
    // Makes sure the button is hit before it is hidden; otherwise the check after hide could pass
    // for the wrong reason.
    EXPECT_EQ(w.button->GetComponent<Image>(), w.events->RaycastAt(p)) << name;
    hide(*w.button);
    EXPECT_EQ(background, w.events->RaycastAt(p)) << name;
    w.Tap(p);
    EXPECT_EQ(0, w.clicks) << name;
  }
}

TEST(EventSystemTest, TheTopmostWidgetTakesTheTouch) {
  UiWorld w;
  Image* first = engine::ui::CreateImage(w.scene(), "First", w.root());
  Image* second = engine::ui::CreateImage(w.scene(), "Second", w.root());
  // The child is not placed like the other two, so the test relies on its default rect taking in
  // (300, 300).
  Image* child = engine::ui::CreateImage(w.scene(), "Child", &first->transform());
  for (Image* i : {first, second}) UiWorld::Place(i, {0, 0, 600, 600});
  const Vector2 p{300, 300};
  // A later sibling draws over an earlier one and over the earlier one's children.
  EXPECT_EQ(second, w.events->RaycastAt(p));
  second->transform().SetAsFirstSibling();
  EXPECT_EQ(child, w.events->RaycastAt(p));  // children draw over their parent

  // A canvas with a higher sort order is on top, whatever the creation order.
  engine::Canvas* popup = engine::ui::CreateCanvas(w.scene(), "Popup", 5);
  Image* cover = engine::ui::CreateImage(w.scene(), "Cover", &popup->transform());
  UiWorld::Place(cover, {0, 0, 600, 600});
  EXPECT_EQ(cover, w.events->RaycastAt(p));
  // No frame runs between the change of order and the question, so the raycast must go by the new
  // order at once.
  popup->sortOrder = -1;
  EXPECT_EQ(child, w.events->RaycastAt(p));
  popup->sortOrder = 0;  // equal orders: the later root is on top
  EXPECT_EQ(cover, w.events->RaycastAt(p));
  popup->gameObject().SetActive(false);
  EXPECT_EQ(child, w.events->RaycastAt(p));
}

TEST(EventSystemTest, TouchesInTheLetterboxBarsHitNothing) {
  // The screen is twice as wide as the canvas, which leaves bars of (2484 - 1242) / 2 = 621 on
  // each side. So x 700 is 79 into the canvas, 300 is in the left bar, and the button's centre
  // moves from 300 to 921.
  ButtonScreen w(2484, 2688);
  Image* background = engine::ui::CreateImage(w.scene(), "Background", w.root());
  background->GetComponent<engine::RectTransform>()->Stretch();
  background->transform().SetAsFirstSibling();
  EXPECT_EQ(background, w.events->RaycastAt({700, 2000}));
  EXPECT_EQ(nullptr, w.events->RaycastAt({300, 2000}));  // left bar
  EXPECT_EQ(w.button->GetComponent<Image>(), w.events->RaycastAt({621 + 300, 200}));
}

TEST(EventSystemTest, AButtonDestroyedUnderAFingerIsForgotten) {
  ButtonScreen w;
  w.input.TouchDown(0, w.OnButton());
  w.Frame();
  ASSERT_TRUE(w.button->pressed());
  // Destroyed while a finger still holds it pressed. The lift comes only after the object is gone
  // and must not turn into a click.
  w.scene().Destroy(&w.button->gameObject());
  w.Frame();  // torn down at the end of this frame
  w.input.Up(0);
  w.Frame();
  EXPECT_EQ(0, w.clicks);
}

}  // namespace

// The hit test looks only at the live raycast targets; it must answer as the drawing order
// does: the last item of the drawn list that takes the point inside its clip. A screen of
// overlaps, a mask, a nested canvas, a layer of its own, a lower root canvas, labels and a
// switched-off image, probed on a grid, after each change to the tree and the canvases.
TEST(EventSystemTest, TheHitIsTheTopmostDrawnTargetWhereverTheTouchIs) {
  UiWorld w;
  auto image = [&w](const char* name, engine::Transform* parent, UiRect r) {
    Image* i = engine::ui::CreateImage(w.scene(), name, parent);
    UiWorld::Place(i, r);
    return i;
  };
  Image* back = image("Back", w.root(), {0, 0, 1242, 1400});
  Image* panel = image("Panel", w.root(), {100, 100, 600, 600});
  panel->gameObject().AddComponent<engine::RectMask2D>();
  image("Overhang", &panel->transform(), {300, 300, 600, 600});  // half outside the mask
  // Given order 9 but no overrideSorting, unlike Layer below, so the screen has both kinds of
  // canvas within a canvas.
  engine::Canvas* nested = engine::ui::CreateCanvas(w.scene(), "Nested", 9);
  nested->transform().SetParent(w.root(), false);
  nested->GetComponent<engine::RectTransform>()->Stretch();
  image("InNested", &nested->transform(), {500, 500, 300, 300});
  engine::Canvas* layer = engine::ui::CreateCanvas(w.scene(), "Layer", 3);
  layer->overrideSorting = true;
  layer->transform().SetParent(&panel->transform(), false);
  layer->GetComponent<engine::RectTransform>()->Stretch();
  image("OnLayer", &layer->transform(), {0, 0, 200, 200});
  engine::Canvas* below = engine::ui::CreateCanvas(w.scene(), "Below", -1);
  image("Underneath", &below->transform(), {0, 0, 1242, 2688});
  // Stretched over the whole canvas and late in the tree, but a label takes no touches, so it must
  // not hide the targets under it.
  engine::ui::CreateText(w.scene(), "Label", w.root(), "over everything")
      ->GetComponent<engine::RectTransform>()
      ->Stretch();
  image("Glass", w.root(), {200, 200, 200, 200})->raycastTarget = false;
  image("Off", w.root(), {0, 0, 1242, 2688})->gameObject().SetActive(false);

  // Works out the answer the slow way: collects the drawing list, walks it from the last item
  // drawn to the first, and takes the first raycast target whose clip and own hit test both accept
  // the point.
  auto expected = [&w](Vector2 p) -> engine::Widget* {
    std::vector<engine::UiDrawItem> items;
    engine::CollectUiDrawItems(w.scene(), items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (it->widget->raycastTarget && it->clip.Contains(p) && it->widget->HitTest(p, it->rect)) return it->widget;
    }
    return nullptr;
  };
  // Compares the two answers at 25 x 32 = 800 points, 50 apart. ASSERT_EQ leaves only this lambda,
  // so a mismatch ends one probe and the later ones still run.
  auto probe = [&](const char* when) {
    int hits = 0;
    for (float x = 25; x < 1242; x += 50) {
      for (float y = 25; y < 1600; y += 50) {
        engine::Widget* want = expected({x, y});
        ASSERT_EQ(w.events->RaycastAt({x, y}), want) << when << " at " << x << ", " << y;
        hits += want != nullptr;
      }
    }
    // Without this, a probe would also pass if both sides found nothing at any point.
    EXPECT_GT(hits, 0) << when;
  };
  // The changes below add up, so each probe sees the tree as the earlier ones left it. No frame
  // runs in between, which means RaycastAt must pick up each change by itself.
  probe("as built");
  layer->sortOrder = -2;
  probe("the layer under the root canvas");
  layer->overrideSorting = false;
  probe("the layer part of the root canvas again");
  panel->transform().SetAsLastSibling();
  probe("the panel in front");
  nested->SetEnabled(false);
  probe("the nested canvas switched off");
  back->gameObject().SetActive(false);
  below->sortOrder = 1;
  probe("the lower canvas moved up");
  // The layer still has order -2 from the first change, with overrideSorting off. As a root canvas
  // it is sorted by that order again.
  layer->transform().SetParent(nullptr, true);
  probe("the layer a root canvas of its own");
}
