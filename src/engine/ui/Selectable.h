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
class Selectable : public UiBehaviour {
 public:
  struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  Widget* targetGraphic = nullptr;  // not owned; gets the state tint
  ColorBlock colors;

  // interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // A finger is down on it (pressed and not yet lifted or dragged away).
  bool pressed() const { return pressed_; }

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

  // Applies the tint for the current state (also done every frame after the updates).
  void UpdateVisualState();

  void RemapReferences(const CloneMap& map) override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool pressed_ = false;
};

}  // namespace engine
