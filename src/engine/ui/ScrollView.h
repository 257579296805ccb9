#pragma once
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

// A long list seen through a window. The content rect (usually grown by a
// ContentSizeFitter) moves inside the viewport when a finger drags or the mouse wheel
// turns over it, and is clamped so that it never leaves a gap: content shorter than the
// viewport sits at its top (left), longer content stops at either end. There is no
// elastic overshoot and no coasting. Widgets below the scroll view are clipped to the
// viewport, for drawing and for touches.
// Usual set-up (UiBuilder's CreateScrollView): scroll object (with an Image, so drags on
// empty space are caught) > viewport (full stretch) > content (anchors top edge, pivot
// (0.5, 1), VerticalLayoutGroup, ContentSizeFitter vertical).
class ScrollView final : public ComponentOf<ScrollView, UiBehaviour> {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // nullptr: the scroll view's own rect
  bool vertical = true;
  bool horizontal = false;
  float scrollSensitivity = 100;  // canvas units per wheel step
  // Normalised position after every move: x 0 left .. 1 right, y 1 top .. 0 bottom.
  UiEvent<Vector2> onValueChanged;

  static constexpr Tag EXACT_TAG = TAG_SCROLL_VIEW;
  ScrollView() {
    AddTag(TAG_LAYOUT);
    AddTag(EXACT_TAG);
  }

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  void OnScroll(const PointerEvent& e) override;

  // Canvas-unit and screen rects of the viewport: the clip rect of everything below.
  UiRect viewportCanvasRect() const;
  UiRect viewportScreenRect() const;

  // 1 at the top, 0 at the bottom (1 when everything fits).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  // 0 at the left, 1 at the right (0 when everything fits).
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);

  // Moves the content by a canvas-unit delta on the enabled axes, then clamps.
  void MoveContent(Vector2 delta);
  // Puts the content back inside its limits (layout calls it after sizes change).
  void ClampContent();

  void RemapReferences(const CloneMap& map) override;

 private:
  Vector2 normalizedPosition() const;
  void Notify(Vector2 before);
};

}  // namespace engine
