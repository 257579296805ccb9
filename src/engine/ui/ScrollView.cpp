/*
 * Turns drags, wheel steps and normalised positions into changes of the content's
 * anchoredPosition. Drags and wheel steps go through MoveContent, while the two setters shift the
 * content themselves; each path then clamps and compares the normalised position with the one
 * taken before the move. No scroll offset is stored: positions are worked out from the content and
 * viewport rects on demand.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr float EPSILON = 1e-3f;

// How far content (length c, lower edge lo) must move along one axis to sit inside a
// window (length w, lower edge wlo); with hugUpper, short content hugs the window's upper
// edge, else its lower (left) one.
float ClampOffset(float lo, float c, float wlo, float w, bool hugUpper) {
  // Window 0..100, content 300 long: lo = 20 gives -20, lo = -220 ends at 80 and gives +20, lo =
  // -50 covers the window and gives 0. Content 60 long at lo = 10 with hugUpper gives 100 - 70 =
  // 30.
  float hi = lo + c;
  float whi = wlo + w;
  if (c <= w) return hugUpper ? whi - hi : wlo - lo;
  if (lo > wlo) return wlo - lo;
  if (hi < whi) return whi - hi;
  return 0;
}

}  // namespace

UiRect ScrollView::viewportCanvasRect() const {
  return viewport != nullptr ? viewport->canvasRect() : CanvasRectOf(gameObject());
}

UiRect ScrollView::viewportScreenRect() const {
  return CanvasToScreen(RootCanvasOf(gameObject()), viewportCanvasRect());
}

void ScrollView::OnDrag(const PointerEvent& e) {
  Canvas* root = RootCanvasOf(gameObject());
  float s = root != nullptr ? root->scaleFactor() : 1;
  // Guards the division. At scale 0.5, a drag of 10 pixels moves the content 20 canvas units.
  if (s <= 0) return;
  MoveContent(e.delta / s);
}

void ScrollView::OnScroll(const PointerEvent& e) {
  // Wheel up (positive) shows what lies above: the content moves down.
  MoveContent({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

void ScrollView::MoveContent(Vector2 delta) {
  if (content == nullptr) return;
  Vector2 before = normalizedPosition();
  if (horizontal) content->anchoredPosition.x += delta.x;
  if (vertical) content->anchoredPosition.y += delta.y;
  ClampContent();
  Notify(before);
}

void ScrollView::ClampContent() {
  if (content == nullptr) return;
  // Measured after the caller's move, so the offset corrects where the content is now. No event is
  // fired here; callers follow up with Notify.
  UiRect c = content->canvasRect();
  UiRect w = viewportCanvasRect();
  if (horizontal) content->anchoredPosition.x += ClampOffset(c.x, c.width, w.x, w.width, false);
  if (vertical) content->anchoredPosition.y += ClampOffset(c.y, c.height, w.y, w.height, true);
}

Vector2 ScrollView::normalizedPosition() const {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollView::Notify(Vector2 before) {
  Vector2 after = normalizedPosition();
  // Compares clamped positions, so dragging on against an end fires nothing.
  if (std::abs(after.x - before.x) > EPSILON || std::abs(after.y - before.y) > EPSILON) onValueChanged.Invoke(after);
}

float ScrollView::verticalNormalizedPosition() const {
  if (content == nullptr) return 1;
  UiRect c = content->canvasRect();
  UiRect w = viewportCanvasRect();
  float hidden = c.height - w.height;
  if (hidden <= EPSILON) return 1;
  // Content 300 in a window of 100 hides 200: at the top its lower edge is 200 below the window's,
  // giving 1; with the lower edges level it gives 0.
  return std::clamp((w.y - c.y) / hidden, 0.0f, 1.0f);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
  // std::clamp lets NaN through, and it would then stick in anchoredPosition.
  if (content == nullptr || std::isnan(value)) return;
  UiRect c = content->canvasRect();
  UiRect w = viewportCanvasRect();
  float hidden = c.height - w.height;
  if (hidden <= EPSILON) return;
  Vector2 before = normalizedPosition();
  // The getter's formula solved for the lower edge: window at 0, hidden 200 and value 0.25 give
  // -50, so content at -200 moves up by 150.
  float targetLo = w.y - std::clamp(value, 0.0f, 1.0f) * hidden;
  content->anchoredPosition.y += targetLo - c.y;
  ClampContent();
  Notify(before);
}

float ScrollView::horizontalNormalizedPosition() const {
  if (content == nullptr) return 0;
  UiRect c = content->canvasRect();
  UiRect w = viewportCanvasRect();
  float hidden = c.width - w.width;
  if (hidden <= EPSILON) return 0;
  return std::clamp((w.x - c.x) / hidden, 0.0f, 1.0f);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
  if (content == nullptr || std::isnan(value)) return;
  UiRect c = content->canvasRect();
  UiRect w = viewportCanvasRect();
  float hidden = c.width - w.width;
  if (hidden <= EPSILON) return;
  Vector2 before = normalizedPosition();
  // Value 1 puts the left edge the whole hidden width left of the window's, which shows the right
  // end.
  float targetLo = w.x - std::clamp(value, 0.0f, 1.0f) * hidden;
  content->anchoredPosition.x += targetLo - c.x;
  ClampContent();
  Notify(before);
}

void ScrollView::RemapReferences(const CloneMap& map) {
  map.Remap(content);
  map.Remap(viewport);
}

}  // namespace engine
