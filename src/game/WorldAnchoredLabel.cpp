#include "game/WorldAnchoredLabel.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"

namespace driftline {

void WorldAnchoredLabel::OnEnable() {
  shownAt_ = engine::Time::unscaledTime();
  rect_ = GetComponent<engine::RectTransform>();
  canvas_ = engine::RootCanvasOf(gameObject());
}

void WorldAnchoredLabel::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || rect_ == nullptr) return;
  engine::Vector3 world = transform().position();
  world.y += riseSpeed * static_cast<float>(engine::Time::unscaledTime() - shownAt_);
  engine::Vector3 screen = camera->WorldToScreenPoint(world);
  engine::Vector2 canvasPoint = engine::ScreenToCanvas(canvas_, {screen.x, screen.y});
  rect_->anchorMin = rect_->anchorMax = {0, 0};
  rect_->anchoredPosition = canvasPoint;
}

}  // namespace driftline
