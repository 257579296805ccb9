#pragma once
#include "engine/ui/UiBehaviour.h"
#include "engine/render/Color.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class RectTransform;

// Earlier name of the widget colour; screens written against it keep building. Use Color.
using UiColor = Color;

// Something drawn on a canvas: an image, a text. Its rect is the object's RectTransform
// (or the parent's rect when the object has none). Widgets draw in hierarchy order, a later
// sibling over an earlier one, and only while enabled on an active object.
class Widget : public UiBehaviour {
 public:
  Color color;
  // Takes touches: the event system finds the topmost raycast target under a finger.
  bool raycastTarget = true;
  // Set by a control that uses this widget as its look (pressed or disabled tint).
  Color tint;

  // What the renderer draws with: color times tint.
  Color drawColor() const { return color * tint; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the root canvas, nullptr when not under one
  UiRect canvasRect() const;
  UiRect screenRect() const;

  // Whether a touch at screenPoint (inside the widget's clip) hits it; rect is its screen
  // rect. A widget may take more than its rect (the drop-down's blocker takes everything).
  virtual bool HitTest(Vector2 screenPoint, const UiRect& rect) const { return rect.Contains(screenPoint); }

 protected:
  Widget() { AddTag(TAG_WIDGET); }
  Widget(const Widget&) = default;
};

// Invisible widget that takes every touch that reaches its layer.
class RaycastBlocker : public ComponentOf<RaycastBlocker, Widget> {
 public:
  RaycastBlocker() { color = Color::Clear(); }
  bool HitTest(Vector2, const UiRect&) const override { return true; }
};

}  // namespace engine
