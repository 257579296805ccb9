#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A control that runs its onClick listeners when tapped: a finger lands on it and lifts
// over it again, while it is interactable. A finger that lands on it and lifts elsewhere,
// or drags a scroll list it sits in, is no click.
class Button : public ComponentOf<Button, Selectable> {
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEvent& e) override;
  // Clicks in code, with the same interactable check as a tap.
  void Press();
};

}  // namespace engine
