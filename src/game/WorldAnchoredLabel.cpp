#include "game/WorldAnchoredLabel.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"

namespace driftline {

void WorldAnchoredLabel::OnEnable() {
  shownAt = engine::Time::unscaledTime();
  rect = GetComponent<engine::RectTransform>();
  canvas = engine::RootCanvasOf(gameObject());
}

void WorldAnchoredLabel::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || rect == nullptr) return;
  engine::Vector3 world = transform().position();
  world.y += riseSpeed * static_cast<float>(engine::Time::unscaledTime() - shownAt);
  engine::Vector3 screen = camera->WorldToScreenPoint(world);
  engine::Vector2 canvasPoint = engine::ScreenToCanvas(canvas, {screen.x, screen.y});
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = canvasPoint;
}

}  // namespace driftline
