#pragma once
#include <string>

#include "engine/render/Color.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class EventSystem;
class Image;
class InputField;
class RectTransform;
class Scene;
class ScrollView;
class Slider;
class Sprite;
class Text;
class Toggle;
class Transform;

// Ready-made widget objects with sound defaults, for screen layouts and tests. Each makes
// an active object (with a RectTransform: centred, 100 x 100 unless said otherwise) as the
// last child of parent and returns its main component; place it through rectTransform().
namespace ui {

EventSystem* CreateEventSystem(Scene& scene);
// A top-level canvas with the game's reference resolution.
Canvas* CreateCanvas(Scene& scene, std::string name, int sortOrder = 0);
RectTransform* CreateUiObject(Scene& scene, std::string name, Transform* parent);
Image* CreateImage(Scene& scene, std::string name, Transform* parent, Color color = Color::White(),
                   const Sprite* sprite = nullptr);
Text* CreateText(Scene& scene, std::string name, Transform* parent, std::string text, float fontSize = 40);
// Image + Button, with a centred label child "Label" stretched over it.
Button* CreateButton(Scene& scene, std::string name, Transform* parent, std::string label);
// Image (the box) + Toggle, with a "Checkmark" image child.
Toggle* CreateToggle(Scene& scene, std::string name, Transform* parent);
// Image (the track) + Slider, with "Fill Area" > "Fill" (an image) as the fill rect.
Slider* CreateSlider(Scene& scene, std::string name, Transform* parent);
// Image (the frame) + Dropdown, with a "Label" caption child.
Dropdown* CreateDropdown(Scene& scene, std::string name, Transform* parent);
// Image (the box) + InputField, with "Text" and "Placeholder" label children.
InputField* CreateInputField(Scene& scene, std::string name, Transform* parent, std::string placeholderText);
// Image (clear, catches drags on empty space) + ScrollView > "Viewport" > "Content"; the
// content hangs from the top, stacks its children (VerticalLayoutGroup, children as wide
// as the list) and grows with them (ContentSizeFitter).
ScrollView* CreateScrollView(Scene& scene, std::string name, Transform* parent);

// Every object made here has one; also handy for game code.
RectTransform* RectOf(const Transform& t);

}  // namespace ui
}  // namespace engine
