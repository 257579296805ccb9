#pragma once
#include "engine/ui/UiBehaviour.h"
#include "engine/render/Color.h"

namespace engine {

class Widget;

// Base of the controls a player presses: Button, Toggle, Slider, Dropdown, InputField.
// A control takes touches through the widgets of its object and below it (its image, its
// label); it draws nothing itself but tints its targetGraphic by state.
// interactable false: the control ignores presses, drags and typing, looks disabled, and
// still covers what lies under it (the touch does not fall through to the game).
// The tint follows each change of what it depends on (interactable, the finger, the
// graphic, the colours, switching on and off) at once, so an idle control costs nothing
// per frame.
class Selectable : public UiBehaviour {
 public:
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  Widget* targetGraphic() const { return targetGraphic_; }  // not owned; gets the state tint
  void SetTargetGraphic(Widget* graphic);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);

  // interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  // A finger is down on it (pressed and not yet lifted or dragged away).
  bool pressed() const { return pressed_; }

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

  // Applies the tint for the current state.
  void UpdateVisualState();

  void RemapReferences(const CloneMap& map) override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // A live control shows a change at once; one switched off shows it when switched on.
  void StateChanged();

  bool interactable_ = true;
  bool pressed_ = false;
  Widget* targetGraphic_ = nullptr;
  ColorBlock colors_;
};

}  // namespace engine
