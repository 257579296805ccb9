/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into rects, and canvas units into screen
 * units and back. CanvasRectOf climbs to the root canvas and, on the way back down, Resolve places
 * an object in its parent's rect. No rect is stored, so a result reflects the present values of
 * the ancestors. The setters express edges and sizes by rewriting sizeDelta and anchoredPosition.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiRect RectTransform::Resolve(const UiRect& parent) const {
  Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  Vector2 span = hi - lo;
  float w = std::max(0.0f, span.x + sizeDelta.x);
  float h = std::max(0.0f, span.y + sizeDelta.y);
  // The pivot point is placed first and the rect is hung around it. In a 200 by 100 parent at the
  // origin, full-stretch anchors, sizeDelta (-20, -10), a centred pivot and zero anchoredPosition
  // give (10, 5, 180, 90).
  Vector2 at{lo.x + span.x * pivot.x + anchoredPosition.x, lo.y + span.y * pivot.y + anchoredPosition.y};
  return {at.x - w * pivot.x, at.y - h * pivot.y, w, h};
}

UiRect RectTransform::canvasRect() const { return CanvasRectOf(gameObject()); }

UiRect RectTransform::screenRect() const { return CanvasToScreen(RootCanvasOf(gameObject()), canvasRect()); }

UiRect RectTransform::parentCanvasRect() const {
  const Transform* parent = gameObject().transform().parent();
  if (parent != nullptr) return CanvasRectOf(parent->gameObject());
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 d = value - offsetMin();
  // Moves the lower-left corner and leaves the upper-right one alone. On one axis with pivot 0.5,
  // sizeDelta 100 and position 0, going from -50 to -30 gives d = 20, sizeDelta 80 and position
  // 10, so the far edge stays at 50.
  sizeDelta -= d;
  anchoredPosition += Vector2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 d = value - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
}

void RectTransform::Stretch(float left, float right, float top, float bottom) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

void RectTransform::Pin(Vector2 anchor, Vector2 pivotPoint, Vector2 size, Vector2 position) {
  SetAnchors(anchor, anchor);
  pivot = pivotPoint;
  sizeDelta = size;
  anchoredPosition = position;
}

void RectTransform::SetSizeAlongAxis(int axis, float size) {
  UiRect parent = parentCanvasRect();
  if (axis == 0) {
    // The anchors already contribute their share of the parent: anchors 0.25 and 0.75 in a width
    // of 400 span 200, so a size of 300 needs a sizeDelta of 100.
    sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
  }
}

void RectTransform::SetSize(Vector2 size) {
  SetSizeAlongAxis(0, size.x);
  SetSizeAlongAxis(1, size.y);
}

// ---- free functions -----------------------------------------------------------------

Canvas* RootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    // Overwritten on the way up, so the outermost canvas wins, switched on or not.
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

UiRect CanvasRectOf(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  // The root canvas ends the recursion with its own rect; a nested canvas is resolved in its
  // parent like a plain object.
  if (Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && RootCanvasOf(object) == canvas) {
    return canvas->canvasRect();
  }
  UiRect parentRect = parent != nullptr
                          ? CanvasRectOf(parent->gameObject())
                          : UiRect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const RectTransform* rt = object.GetComponent<RectTransform>();
  return rt != nullptr ? rt->Resolve(parentRect) : parentRect;
}

UiRect CanvasToScreen(const Canvas* canvas, const UiRect& r) {
  if (canvas == nullptr) return r;
  float s = canvas->scaleFactor();
  Vector2 origin = canvas->screenRect().min();
  return {origin.x + r.x * s, origin.y + r.y * s, r.width * s, r.height * s};
}

Vector2 CanvasToScreen(const Canvas* canvas, Vector2 p) {
  if (canvas == nullptr) return p;
  return canvas->screenRect().min() + p * canvas->scaleFactor();
}

Vector2 ScreenToCanvas(const Canvas* canvas, Vector2 p) {
  if (canvas == nullptr) return p;
  float s = canvas->scaleFactor();
  Vector2 origin = canvas->screenRect().min();
  // A scale of zero or less yields a default Vector2 instead of a division by it.
  return s > 0 ? (p - origin) / s : Vector2{};
}

}  // namespace engine
