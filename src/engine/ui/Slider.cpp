/*
 * Holds one number and mirrors it into the anchors of the fill and handle. A touch becomes a
 * fraction of the track, then a value in the range, and ends in Set, as direct sets do. Set
 * clamps, moves the visuals and only then notifies, so listeners see the slider already updated.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
  if (std::isnan(v)) v = minValue;
  // std::clamp needs lo <= hi, so a range given backwards is put in order first.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Clamped again on reading, because the public range fields can change after value_ was stored.
float Slider::value() const { return Clamp(value_); }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  float before = value();
  value_ = Clamp(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  // An empty range would divide by zero. A backwards one works: from 10 to 0, value 4 gives -6 /
  // -10 = 0.6.
  if (std::abs(range) < 1e-12f) return 0;
  return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) return;
  SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromScreenPoint(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) SetFromScreenPoint(e.position);
}

void Slider::SetFromScreenPoint(Vector2 p) {
  UiRect r = trackRect != nullptr ? trackRect->screenRect()
                                  : CanvasToScreen(RootCanvasOf(gameObject()), CanvasRectOf(gameObject()));
  float length = IsHorizontal() ? r.width : r.height;
  if (length <= 0) return;
  float n = IsHorizontal() ? (p.x - r.x) / length : (p.y - r.y) / length;
  n = std::clamp(n, 0.0f, 1.0f);
  // Track from x = 100, 200 wide, touched at 150: n is 0.25, or 0.75 when running right to left.
  SetNormalizedValue(IsReversed() ? 1 - n : n);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = IsHorizontal() ? 0 : 1;
  auto set = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
  if (fillRect != nullptr) {
    Vector2 lo{0, 0};
    Vector2 hi{1, 1};
    // For n = 0.25 the fill spans 0..0.25 along the axis, or 0.75..1 when reversed; across the
    // axis it stays 0..1.
    if (IsReversed()) {
      set(lo, 1 - n);
    } else {
      set(hi, n);
    }
    fillRect->SetAnchors(lo, hi);
  }
  if (handleRect != nullptr) {
    Vector2 lo{0, 0};
    Vector2 hi{1, 1};
    // Both anchors meet here along the axis, so the handle keeps its own length and only moves.
    float at = IsReversed() ? 1 - n : n;
    set(lo, at);
    set(hi, at);
    handleRect->SetAnchors(lo, hi);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
  map.Remap(trackRect);
}

}  // namespace engine
