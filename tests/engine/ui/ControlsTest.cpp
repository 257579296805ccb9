/*
 * Drives a slider, toggle, dropdown and input field with simulated fingers and typed text on a
 * test canvas, then checks their values, their looks and the events they raise. Input goes in
 * through UiWorld and takes effect when a frame runs, so a test that feeds input by hand must call
 * Frame before it looks. DropdownScreen and FieldScreen build one control and log its events in
 * vectors, which lets a test check both the order of events and their absence. The last test
 * copies a button and checks that copy and template stay apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiWorld.h"

namespace {

using engine::Dropdown;
using engine::InputField;
using engine::KeyCode;
using engine::Slider;
using engine::Vector2;
using uitest::UiWorld;

// ---- Slider -------------------------------------------------------------------------

TEST(SliderTest, APressJumpsToTheFingerAndADragFollowsIt) {
  using Direction = Slider::Direction;
  // One finger path and what it must leave behind. The first x is where the finger lands and the
  // last is where it lifts, so {371, 371} is a press without movement. A lift that changes nothing
  // must add no event.
  struct Case {
    const char* name;
    std::vector<float> xs;  // canvas x of the finger: land, moves, lift
    Direction direction;
    float maxValue;
    bool wholeNumbers;
    bool interactable;
    float value;
    std::vector<float> events;
  };
  // The track runs from x 121 to 1121.
  const Case cases[] = {
      {"press", {371, 371}, Direction::LeftToRight, 1, false, true, 0.25f, {0.25f}},
      {"press and drag", {371, 871, 871}, Direction::LeftToRight, 1, false, true, 0.75f, {0.25f, 0.75f}},
      {"drag past the end", {371, 2000}, Direction::LeftToRight, 1, false, true, 1, {0.25f, 1}},
      {"right to left", {371, 371}, Direction::RightToLeft, 1, false, true, 0.75f, {0.75f}},
      {"whole numbers", {501, 501}, Direction::LeftToRight, 10, true, true, 4, {4}},
      {"not interactable", {371, 871}, Direction::LeftToRight, 1, false, false, 0, {}},
  };
  // A finger at x stands at (x - 121) / 1000 of the track: 371 gives 0.25, or 0.75 when the
  // direction is right to left. With whole numbers and a maximum of 10, 501 gives 3.8, which
  // rounds to 4. At 2000 the finger is past the end and the value stops at the maximum.
  for (const Case& c : cases) {
    UiWorld w;
    Slider* slider = engine::ui::CreateSlider(w.scene(), "Volume", w.root());
    UiWorld::Place(slider, {121, 500, 1000, 80});
    slider->direction = c.direction;
    slider->maxValue = c.maxValue;
    slider->wholeNumbers = c.wholeNumbers;
    slider->SetInteractable(c.interactable);
    std::vector<float> events;
    slider->onValueChanged.AddListener([&](float v) { events.push_back(v); });
    std::vector<Vector2> path;
    // y 540 is the middle of the slider's rect, 500 + 80 / 2, so only x varies between the cases.
    for (float x : c.xs) path.push_back({x, 540});
    w.Gesture(path);
    EXPECT_FLOAT_EQ(c.value, slider->value()) << c.name;
    // The vectors compare floats exactly. That works because 0.25, 0.75, 1 and 4 have exact binary
    // forms; a new case with a value such as 0.4 may need a tolerance.
    EXPECT_EQ(c.events, events) << c.name;
  }
}

TEST(SliderTest, FillFollowsTheValueAndQuietSetsStayQuiet) {
  UiWorld w;
  Slider* slider = engine::ui::CreateSlider(w.scene(), "Meter", w.root());
  UiWorld::Place(slider, {121, 500, 1000, 80});
  int events = 0;
  slider->onValueChanged.AddListener([&](float) { ++events; });
  slider->SetValueWithoutNotify(0.4f);
  EXPECT_EQ(0, events);
  // 0.4 of the 1000 wide track ends at 121 + 400 = 521. No frame has run since the set, so the
  // fill must move with the value itself, even when no event is raised.
  EXPECT_NEAR(521, slider->fillRect->screenRect().xMax(), 0.01f);
  slider->SetValue(7);  // clamped to the range
  EXPECT_FLOAT_EQ(1, slider->value());
  EXPECT_EQ(1, events);
  slider->SetValue(1);  // unchanged: no event
  EXPECT_EQ(1, events);
}

// ---- Toggle -------------------------------------------------------------------------

TEST(ToggleTest, ATapFlipsItAndTheCheckMarkFollows) {
  UiWorld w;
  engine::Toggle* toggle = engine::ui::CreateToggle(w.scene(), "Sound", w.root());
  std::vector<bool> events;
  // The toggle starts on, so the first tap reports false and the second true.
  toggle->onValueChanged.AddListener([&](bool on) { events.push_back(on); });
  Vector2 p = UiWorld::Center(toggle->GetComponent<engine::Image>());
  w.Tap(p);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(toggle->graphic->enabled());
  w.Tap(p);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ((std::vector<bool>{false, true}), events);
  // The quiet set must leave the log at two entries, and the tap on a toggle that is not
  // interactable must neither flip it back nor add a third.
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetInteractable(false);
  w.Tap(p);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(2u, events.size());
}

// ---- Dropdown -----------------------------------------------------------------------

struct DropdownScreen : UiWorld {
  Dropdown* dropdown;
  std::vector<int> changes;

  // Option texts are a letter, which repeats after 26, followed by the index, so they stay
  // distinct: option 3 is D3 and option 26 is A26.
  DropdownScreen(engine::UiRect at, int optionCount) {
    dropdown = engine::ui::CreateDropdown(scene(), "Language", root());
    Place(dropdown, at);
    std::vector<std::string> texts;
    for (int i = 0; i < optionCount; ++i)
      texts.push_back(std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i));
    dropdown->AddOptions(texts);
    // The listener holds a pointer to this screen, so the screen must stay where it was built for
    // as long as the dropdown can raise events.
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
  }
  Vector2 OnControl() { return Center(dropdown->GetComponent<engine::Image>()); }
  // A failed ASSERT_TRUE in here leaves only this helper, not the test that called it, so the test
  // runs on with the list closed.
  void Open() {
    Tap(OnControl());
    ASSERT_TRUE(dropdown->IsExpanded());
  }
  // Needs an open list with the item in view, since it taps the centre of the item's widget. Over
  // an item that is scrolled out, the tap would land on something else.
  void TapItem(int index) { Tap(Center(dropdown->itemWidget(index))); }
};

// Takes one dropdown through three openings: a pick that changes the value, a tap elsewhere, and a
// pick of the option already chosen. Only the first may add to changes.
TEST(DropdownTest, TappingAnOptionPicksItAndClosesTheList) {
  DropdownScreen w({100, 1500, 600, 100}, 5);
  EXPECT_EQ("A0", w.dropdown->captionText->text());
  w.Open();
  EXPECT_EQ(5, w.dropdown->shownItemCount());
  // The list hangs below the control, over everything else.
  EXPECT_NEAR(1500, w.dropdown->itemWidget(0)->screenRect().yMax(), 0.01f);
  w.TapItem(3);
  EXPECT_FALSE(w.dropdown->IsExpanded());
  EXPECT_EQ(3, w.dropdown->value());
  EXPECT_EQ("D3", w.dropdown->captionText->text());
  EXPECT_EQ((std::vector<int>{3}), w.changes);

  // A tap elsewhere closes the list without a change and does not reach the game.
  w.Open();
  // Landed and lifted by hand rather than with Tap, because the pointer question has to be asked
  // while the finger is down. The list has already closed in that frame, yet the touch must still
  // count as taken by the UI.
  w.input.TouchDown(0, {1000, 300});
  w.Frame();
  EXPECT_FALSE(w.dropdown->IsExpanded());
  EXPECT_TRUE(w.events->IsPointerOverGameObject(0));
  w.input.Up(0);
  w.Frame();
  EXPECT_EQ(3, w.dropdown->value());
  EXPECT_EQ(1u, w.changes.size());

  // Picking the chosen option again closes the list quietly.
  w.Open();
  w.TapItem(3);
  EXPECT_FALSE(w.dropdown->IsExpanded());
  EXPECT_EQ(1u, w.changes.size());
}

// The control's top edge is at 200 + 100 = 300, which is where the bottom of the list must be.
// Option 175 is chosen before the list opens and must come first in view, which also puts 176
// within reach of the later tap.
TEST(DropdownTest, ALongListOpensAtTheChosenOptionAndScrolls) {
  // Near the bottom of the canvas: no room below, so the list opens above.
  DropdownScreen w({100, 200, 600, 100}, 200);
  w.dropdown->SetValueWithoutNotify(175);
  EXPECT_TRUE(w.changes.empty());
  w.Open();
  engine::UiRect list = w.dropdown->listScrollView()->viewportScreenRect();
  EXPECT_NEAR(300, list.yMin(), 0.01f);
  EXPECT_NEAR(w.dropdown->maxListHeight, list.height, 0.01f);
  engine::Widget* chosen = w.dropdown->itemWidget(175);
  EXPECT_NEAR(list.yMax(), chosen->screenRect().yMax(), 0.01f);  // first in view
  EXPECT_EQ(chosen, w.events->RaycastAt(UiWorld::Center(chosen)));
  // Options scrolled out of view are clipped: the blocker under them takes the touch.
  EXPECT_NE(w.dropdown->itemWidget(10), w.events->RaycastAt(UiWorld::Center(w.dropdown->itemWidget(10))));
  w.TapItem(176);
  EXPECT_EQ(176, w.dropdown->value());

  // Indices out of range are clamped to 0 to 199, the ends of the 200 options, by the quiet set
  // and by SetValue alike.
  w.dropdown->SetValueWithoutNotify(500);
  EXPECT_EQ(199, w.dropdown->value());
  w.dropdown->SetValue(-3);
  EXPECT_EQ(0, w.dropdown->value());
}

// The panel clips its children to a strip 100 high and the dropdown fills that strip, so an open
// list falls outside the clip. If the mask applied to it, the raycast and the tap on the last
// option would miss.
TEST(DropdownTest, TheListEscapesAClippingParent) {
  UiWorld w;
  auto* panel = engine::ui::CreateUiObject(w.scene(), "Panel", w.root());
  UiWorld::Place(panel, {100, 1500, 600, 100});
  panel->gameObject().AddComponent<engine::RectMask2D>();
  Dropdown* dropdown = engine::ui::CreateDropdown(w.scene(), "Codes", &panel->transform());
  dropdown->GetComponent<engine::RectTransform>()->Stretch();
  dropdown->AddOptions({"+1", "+44", "+852"});
  w.Tap(UiWorld::Center(dropdown->GetComponent<engine::Image>()));
  ASSERT_TRUE(dropdown->IsExpanded());
  engine::Widget* last = dropdown->itemWidget(2);
  EXPECT_EQ(last, w.events->RaycastAt(UiWorld::Center(last)));
  w.Tap(UiWorld::Center(last));
  EXPECT_EQ(2, dropdown->value());
}

// ---- InputField ---------------------------------------------------------------------

struct FieldScreen : UiWorld {
  InputField* field;
  std::vector<std::string> changes;
  std::vector<std::string> ends;

  FieldScreen() {
    field = engine::ui::CreateInputField(scene(), "Mobile", root(), "Mobile number");
    Place(field, {100, 1500, 800, 120});
    field->onValueChanged.AddListener([this](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](std::string t) { ends.push_back(t); });
  }
  // Checks nothing itself, since one test taps a field that is not interactable and expects it to
  // stay unfocused.
  void Focus() { Tap(Center(field->GetComponent<engine::Image>())); }
  // The text reaches the field when the frame runs, and only if the field has the focus. One call
  // is one frame's worth of typing.
  void Type(const std::string& text) {
    input.TypeText(text);
    Frame();
  }
};

TEST(InputFieldTest, TypingIsFilteredAndCutToTheLimit) {
  using Type = InputField::ContentType;
  struct Case {
    const char* name;
    Type type;
    int limit;
    std::vector<std::string> frames;  // text typed in successive frames
    std::string text;
  };
  // A limit of 0 means no limit. The filter looks at the whole text and not just at the new part:
  // once -12a3 has left -123, the minus of -4 is no longer at the start and is dropped, giving
  // -1234. With a limit of 2, the backspace after ab frees one place, c takes it and d is lost.
  const Case cases[] = {
      {"limit", Type::Standard, 5, {"hello", " world"}, "hello"},
      {"the limit counts characters, not bytes", Type::Standard, 3, {"你好", "世界"}, "你好世"},
      {"integer", Type::IntegerNumber, 0, {"-12a3", "-4"}, "-1234"},
      {"phone", Type::Phone, 0, {"+44 (20) 7946-0958x"}, "+44 (20) 7946-0958"},
      {"backspace inside the typed text", Type::Standard, 0, {"abc\bd"}, "abd"},
      {"backspace takes a whole character", Type::Standard, 0, {"a世", "\b"}, "a"},
      {"backspace frees room under the limit", Type::Standard, 2, {"ab", "\bcd"}, "ac"},
      {"control characters are dropped", Type::Standard, 0, {"a\tb\x7f"}, "ab"},
  };
  for (const Case& c : cases) {
    FieldScreen w;
    w.field->contentType = c.type;
    w.field->characterLimit = c.limit;
    w.Focus();
    for (const std::string& typed : c.frames) w.Type(typed);
    EXPECT_EQ(c.text, w.field->text()) << c.name;
    EXPECT_EQ(c.text, w.field->textComponent->text()) << c.name;
    // Guards the call to back() below, which needs at least one entry.
    ASSERT_FALSE(w.changes.empty()) << c.name;
    EXPECT_EQ(c.text, w.changes.back()) << c.name;
  }
}

TEST(InputFieldTest, FocusComesWithATapAndGoesWithATapElsewhere) {
  FieldScreen w;
  w.Type("7");
  EXPECT_EQ("", w.field->text());  // not focused yet
  EXPECT_TRUE(w.field->placeholder->enabled());

  w.Focus();
  ASSERT_TRUE(w.field->isFocused());
  w.Type("12");
  w.input.PressKey(KeyCode::Backspace);
  w.Frame();
  EXPECT_EQ("1", w.field->text());
  EXPECT_FALSE(w.field->placeholder->enabled());

  w.Tap({600, 300});  // empty space
  EXPECT_FALSE(w.field->isFocused());
  EXPECT_EQ((std::vector<std::string>{"1"}), w.ends);
  w.Type("9");
  EXPECT_EQ("1", w.field->text());

  w.Focus();
  w.Type("5");
  // Return ends the edit just as the tap elsewhere did. The field kept its 1 while it had no
  // focus, so the 5 is added to that and the second end event carries 15.
  w.input.PressKey(KeyCode::Return);
  w.Frame();
  EXPECT_FALSE(w.field->isFocused());
  EXPECT_EQ((std::vector<std::string>{"1", "15"}), w.ends);

  w.field->SetInteractable(false);
  w.Focus();
  EXPECT_FALSE(w.field->isFocused());
}

TEST(InputFieldTest, ClosingTheScreenEndsTheEditButDestroyingItIsQuiet) {
  FieldScreen w;
  w.Focus();
  w.Type("44");
  w.field->gameObject().SetActive(false);
  EXPECT_EQ((std::vector<std::string>{"44"}), w.ends);
  w.field->gameObject().SetActive(true);
  // The focus has to come back first: with no edit under way, the destroy would have nothing to
  // report and the last check would prove nothing.
  w.Focus();
  w.scene().Destroy(&w.field->gameObject());
  w.Frame();
  EXPECT_EQ(1u, w.ends.size());
}

TEST(InputFieldTest, SetTextIsFilteredToo) {
  FieldScreen w;
  w.field->contentType = InputField::ContentType::IntegerNumber;
  w.field->characterLimit = 4;
  // The spaces go, and so does the minus, as it follows 12. That leaves 12345, which is cut to
  // 1234. Characters that are filtered out do not use up the limit.
  w.field->SetText(" 12-345 ");
  EXPECT_EQ("1234", w.field->text());
  EXPECT_EQ((std::vector<std::string>{"1234"}), w.changes);
  w.field->SetTextWithoutNotify("");
  EXPECT_EQ(1u, w.changes.size());
  EXPECT_TRUE(w.field->placeholder->enabled());
}

// ---- copies -------------------------------------------------------------------------

TEST(ControlCopyTest, ACopiedRowPointsAtItsOwnPartsAndHasNoListeners) {
  UiWorld w;
  engine::Button* templateRow = engine::ui::CreateButton(w.scene(), "Row", w.root(), "Buy");
  UiWorld::Place(templateRow, {100, 100, 400, 100});
  int templateClicks = 0;
  templateRow->onClick.AddListener([&] { ++templateClicks; });
  // Switched off so that the template cannot take the tap meant for the copy.
  templateRow->gameObject().SetActive(false);

  engine::Button* copy = w.scene().Instantiate(*templateRow, w.root());
  copy->gameObject().SetActive(true);
  auto* copyImage = copy->GetComponent<engine::Image>();
  // The copied button must refer to its own image. If it still referred to the template's,
  // disabling the copy would tint the wrong button, which the last two checks would show.
  EXPECT_EQ(copyImage, copy->targetGraphic());
  int copyClicks = 0;
  copy->onClick.AddListener([&] { ++copyClicks; });
  w.Tap(UiWorld::Center(copyImage));
  EXPECT_EQ(1, copyClicks);
  EXPECT_EQ(0, templateClicks);

  copy->SetInteractable(false);
  w.Frame();
  EXPECT_EQ(copy->colors().disabledColor, copyImage->tint);
  EXPECT_EQ(engine::Color::White(), templateRow->GetComponent<engine::Image>()->tint);
}

}  // namespace
