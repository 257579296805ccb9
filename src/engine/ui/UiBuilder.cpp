/*
 * Assembles ready-to-use controls from plain objects and components, so that a screen layout need
 * not wire a control to its parts by hand. The larger builders go through CreateImage and
 * CreateText, and those through CreateUiObject, so the RectTransform is on an object before its
 * widget is added. A control's own frame image becomes its target graphic, and its parts are made
 * afterwards as children, which puts them on top in drawing order. Where a control has to bring
 * its parts in line with its value, that call comes last, once the pointers to the parts are set.
 */
#include "engine/ui/UiBuilder.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

namespace {

// Goes into the first two of Stretch's four arguments; StretchedLabel leaves the other two at 0.
constexpr float TEXT_INSET = 20;

// The one text setup shared by buttons, drop-downs and input fields. The label is stretched over
// its parent, so resizing the control needs no second step for its text.
Text* StretchedLabel(Scene& scene, std::string name, Transform* parent, std::string text, TextAnchor alignment) {
  Text* label = CreateText(scene, std::move(name), parent, std::move(text));
  label->alignment = alignment;
  label->GetComponent<RectTransform>()->Stretch(TEXT_INSET, TEXT_INSET, 0, 0);
  return label;
}

}  // namespace

RectTransform* RectOf(const Transform& t) { return t.gameObject().GetComponent<RectTransform>(); }

EventSystem* CreateEventSystem(Scene& scene) {
  return scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
}

// Made without a parent, unlike everything that goes through CreateUiObject, so the canvas sits at
// the top of the scene.
Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder) {
  GameObject* object = scene.CreateGameObject(std::move(name));
  object->AddComponent<RectTransform>();
  Canvas* canvas = object->AddComponent<Canvas>();
  canvas->sortOrder = sortOrder;
  return canvas;
}

RectTransform* CreateUiObject(Scene& scene, std::string name, Transform* parent) {
  return scene.CreateGameObject(std::move(name), parent)->AddComponent<RectTransform>();
}

Image* CreateImage(Scene& scene, std::string name, Transform* parent, Color color, const Sprite* sprite) {
  Image* image = CreateUiObject(scene, std::move(name), parent)->gameObject().AddComponent<Image>();
  image->color = color;
  image->sprite = sprite;
  return image;
}

Text* CreateText(Scene& scene, std::string name, Transform* parent, std::string text, float fontSize) {
  Text* label = CreateUiObject(scene, std::move(name), parent)->gameObject().AddComponent<Text>();
  label->SetText(std::move(text));
  label->fontSize = fontSize;
  return label;
}

// A touch that hits the label still reaches the button: the event system walks up from the widget
// it hit to the first component that takes a press.
Button* CreateButton(Scene& scene, std::string name, Transform* parent, std::string label) {
  Image* image = CreateImage(scene, std::move(name), parent);
  Button* button = image->gameObject().AddComponent<Button>();
  button->SetTargetGraphic(image);
  StretchedLabel(scene, "Label", &image->transform(), std::move(label), TextAnchor::MiddleCenter);
  return button;
}

Toggle* CreateToggle(Scene& scene, std::string name, Transform* parent) {
  Image* box = CreateImage(scene, std::move(name), parent);
  Toggle* toggle = box->gameObject().AddComponent<Toggle>();
  toggle->SetTargetGraphic(box);
  Image* check = CreateImage(scene, "Checkmark", &box->transform(), {0.1f, 0.1f, 0.1f, 1});
  // Ten units in from each edge: in the default 100 x 100 box the tick is 80 x 80, and a rim of
  // the box stays visible.
  check->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
  // Keeps the tick out of hit tests, so a touch on it lands on the box itself.
  check->raycastTarget = false;
  toggle->graphic = check;
  // Runs the setter with the value the toggle already has, now that graphic is set. The value
  // stays the same and no listener is told.
  toggle->SetIsOnWithoutNotify(toggle->isOn());
  return toggle;
}

Slider* CreateSlider(Scene& scene, std::string name, Transform* parent) {
  Image* track = CreateImage(scene, std::move(name), parent, {0.2f, 0.2f, 0.2f, 1});
  Slider* slider = track->gameObject().AddComponent<Slider>();
  slider->SetTargetGraphic(track);
  // An extra level between track and fill. trackRect points here and not at the track image, so a
  // layout can inset the area and leave the image as it is.
  RectTransform* area = CreateUiObject(scene, "Fill Area", &track->transform());
  area->Stretch();
  Image* fill = CreateImage(scene, "Fill", &area->transform());
  fill->raycastTarget = false;
  RectTransform* fillRect = fill->GetComponent<RectTransform>();
  fillRect->Stretch();
  slider->fillRect = fillRect;
  slider->trackRect = area;
  // Has to follow the two assignments above, which tell the slider which rects it works with.
  slider->UpdateVisuals();
  return slider;
}

Dropdown* CreateDropdown(Scene& scene, std::string name, Transform* parent) {
  Image* frame = CreateImage(scene, std::move(name), parent);
  Dropdown* dropdown = frame->gameObject().AddComponent<Dropdown>();
  dropdown->SetTargetGraphic(frame);
  dropdown->captionText = StretchedLabel(scene, "Label", &frame->transform(), "", TextAnchor::MiddleLeft);
  // Comes after captionText is set, so that the refresh has a label to write to.
  dropdown->RefreshShownValue();
  return dropdown;
}

InputField* CreateInputField(Scene& scene, std::string name, Transform* parent, std::string placeholderText) {
  Image* box = CreateImage(scene, std::move(name), parent);
  InputField* field = box->gameObject().AddComponent<InputField>();
  field->SetTargetGraphic(box);
  // Made before "Text", so the typed text is the later sibling and draws over the hint. Both use
  // the same inset and alignment, so typing starts where the hint stood.
  Text* hint = StretchedLabel(scene, "Placeholder", &box->transform(), std::move(placeholderText),
                              TextAnchor::MiddleLeft);
  hint->color = {0.5f, 0.5f, 0.5f, 1};
  field->placeholder = hint;
  field->textComponent = StretchedLabel(scene, "Text", &box->transform(), "", TextAnchor::MiddleLeft);
  return field;
}

ScrollView* CreateScrollView(Scene& scene, std::string name, Transform* parent) {
  Image* frame = CreateImage(scene, std::move(name), parent, Color::Clear());
  ScrollView* scroll = frame->gameObject().AddComponent<ScrollView>();
  RectTransform* viewport = CreateUiObject(scene, "Viewport", &frame->transform());
  viewport->Stretch();
  RectTransform* content = CreateUiObject(scene, "Content", &viewport->transform());
  // Anchors and pivot all lie on the viewport's top edge. The width is the viewport's plus a
  // sizeDelta of 0, and a change of height moves only the bottom edge: content that grows from 0
  // to 500 reaches 500 units further down.
  content->SetAnchors({0, 1}, {1, 1});
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 0};
  // The two components share the work by axis: the anchors give the width, which the group hands
  // on to the children, and the fitter sets the height from what the children ask for.
  content->gameObject().AddComponent<VerticalLayoutGroup>()->childControlAcross = true;
  content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport;
  scroll->content = content;
  return scroll;
}

}  // namespace engine::ui
