#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, shown by a fill rect (and optionally a handle)
// and set by a finger: pressing jumps the value to the finger, dragging follows it.
// Meters are sliders with interactable off. The fill's anchors span 0..normalizedValue
// along the direction; the handle's anchors sit at normalizedValue.
class Slider : public ComponentOf<Slider, Selectable> {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  RectTransform* fillRect = nullptr;  // not owned
  RectTransform* handleRect = nullptr;  // not owned
  // The rect a finger's position is read against; nullptr: the slider's own rect.
  RectTransform* trackRect = nullptr;
  UiEvent<float> onValueChanged;

  // The value, kept inside the current range.
  float value() const;
  // Clamped (and rounded with wholeNumbers); runs onValueChanged when it changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0..1 across the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float value);

  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  // Puts the fill and handle anchors where the value is. Every set of the value and
  // switching on do it; after changing the range, direction or rects of a shown slider,
  // call it (or set the value).
  void UpdateVisuals();

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void SetFromScreenPoint(Vector2 p);
  bool IsHorizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool IsReversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0;
};

}  // namespace engine
