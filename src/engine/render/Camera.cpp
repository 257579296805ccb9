/*
 * Keeps the enabled cameras in a list and converts points between world, viewport and screen
 * space. Screen conversions go through the viewport ones, which scale offsets from the object's
 * position by viewSize.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
// The first of them, kept as they change: asked for many times a frame.
Camera* mainCamera = nullptr;
}  // namespace

Camera* Camera::main() { return mainCamera; }

void Camera::OnEnable() {
  Enabled().push_back(this);
  mainCamera = Enabled().front();
}

void Camera::OnDisable() {
  std::erase(Enabled(), this);
  // With A then B enabled, disabling A puts B in front; enabling A again appends it behind B.
  mainCamera = Enabled().empty() ? nullptr : Enabled().front();
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Vector3 eye = transform().position();
  Vector2 size = viewSize();
  // Viewport 0.5 is the eye itself. With orthographicSize 5 the view is 10 tall, so y 0.75 lands
  // 2.5 above it.
  return {eye.x + (v.x - 0.5f) * size.x, eye.y + (v.y - 0.5f) * size.y, eye.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  Vector3 eye = transform().position();
  Vector2 size = viewSize();
  return {(w.x - eye.x) / size.x + 0.5f, (w.y - eye.y) / size.y + 0.5f, w.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  auto w = static_cast<float>(Screen::width());
  auto h = static_cast<float>(Screen::height());
  return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

}  // namespace engine
