#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Widget;

// An on/off control: each tap flips it. graphic (a check mark) is enabled exactly while on.
class Toggle : public ComponentOf<Toggle, Selectable> {
 public:
  Widget* graphic = nullptr;  // not owned
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Runs onValueChanged when the state changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(const PointerEvent& e) override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
