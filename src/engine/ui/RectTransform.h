#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;

// The rectangle of a user-interface object, placed relative to its parent's rectangle.
// All lengths are canvas units (the reference resolution, 1242 x 2688 for the game);
// the canvas scale turns them into screen pixels.
//   anchorMin/anchorMax   fractions of the parent rect (0,0 bottom-left .. 1,1 top-right);
//                         equal anchors pin a point, different ones stretch with the parent
//   pivot                 fraction of this rect that anchoredPosition places
//   anchoredPosition      pivot's offset from the anchor point (the anchors' rect at pivot)
//   sizeDelta             size minus the anchors' span: the size itself for pinned anchors,
//                         the total margin (negative = inset) for stretched ones
// Common set-ups:
//   full stretch   anchors (0,0)-(1,1), sizeDelta 0, anchoredPosition 0
//   top edge bar   anchors (0,1)-(1,1), pivot (0.5,1), sizeDelta (0, height)
//   centred box    anchors (0.5,0.5), pivot (0.5,0.5), sizeDelta (w, h)
// An object without a RectTransform under a canvas fills its parent's rect.
class RectTransform final : public ComponentOf<RectTransform> {
 public:
  static constexpr Tag EXACT_TAG = TAG_RECT_TRANSFORM;
  RectTransform() { AddTag(EXACT_TAG); }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // Placement inside a parent rect (same units); sizes below zero become zero.
  UiRect Resolve(const UiRect& parentRect) const;

  // Where this rect is now, in canvas units from the root canvas's bottom-left corner.
  UiRect canvasRect() const;
  // Where this rect is now, in screen pixels (origin bottom-left, like touches).
  UiRect screenRect() const;
  Vector2 size() const { return canvasRect().size(); }

  // Lower-left and upper-right corners relative to the anchors' corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);

  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Stretches over the parent with these insets (canvas units, positive = inwards).
  void Stretch(float left = 0, float right = 0, float top = 0, float bottom = 0);
  // Pins the anchors and pivot at one point of the parent with a fixed size.
  void Pin(Vector2 anchor, Vector2 pivotPoint, Vector2 size, Vector2 position = {});
  // Makes the rect this size under the current anchors and parent.
  void SetSize(Vector2 size);
  void SetSizeAlongAxis(int axis, float size);  // 0 = width, 1 = height

  // The rect of the parent object as this rect sees it (canvas units).
  UiRect parentCanvasRect() const;
};

// Canvas-unit rect of any object: its RectTransform placed in its parent, a root canvas's
// own area, or the parent's rect for a plain object.
UiRect CanvasRectOf(const GameObject& object);
// The root canvas the object is drawn on (the outermost Canvas above it), else nullptr.
Canvas* RootCanvasOf(const GameObject& object);
// Canvas units to screen pixels for objects on this canvas (identity without a canvas).
UiRect CanvasToScreen(const Canvas* rootCanvas, const UiRect& canvasRect);
Vector2 CanvasToScreen(const Canvas* rootCanvas, Vector2 canvasPoint);
Vector2 ScreenToCanvas(const Canvas* rootCanvas, Vector2 screenPoint);

}  // namespace engine
