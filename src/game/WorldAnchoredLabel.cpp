/*
 * Positions and styles a label from the unscaled time since it was enabled, so it keeps moving
 * while game time is paused. OnEnable restarts the clock and finds the parts; OnWillRender applies
 * PoseAt to them.
 */
#include "game/WorldAnchoredLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace driftline {

WorldAnchoredLabel::Pose WorldAnchoredLabel::PoseAt(float seconds) {
  const float t = std::max(seconds, 0.0f);
  Pose pose;
  if (t < POP_SECONDS) {
    // Shrinks fast, then settles: at 0.05 s `left` is 0.5 and the scale 1.075.
    const float left = 1 - t / POP_SECONDS;
    pose.scale = 1 + (POP_SCALE - 1) * left * left;
  }
  if (t <= FADE_START) {
    pose.dy = RISE_SPEED * t;
    return pose;
  }
  const float fade = std::min((t - FADE_START) / (FADE_END - FADE_START), 1.0f);
  // Starts from the 0.6 units reached at FADE_START, so there is no jump. Halfway through the fade
  // dy is 0.7125 and alpha 0.5.
  pose.dy = RISE_SPEED * FADE_START + FADE_RISE * (1 - (1 - fade) * (1 - fade));
  pose.alpha = 1 - fade;
  pose.scale = 1 + (END_SCALE - 1) * fade;
  return pose;
}

void WorldAnchoredLabel::OnEnable() {
  shownAt_ = engine::Time::unscaledTime();
  // The label's own parts are found at the first showing: a pooled number keeps them.
  if (!lookedUp_) {
    rect_ = GetComponent<engine::RectTransform>();
    text_ = GetComponent<engine::Text>();
    lookedUp_ = true;
  }
  canvas_ = engine::RootCanvasOf(gameObject());
  // Read only once, while fullAlpha_ is still negative; a reused label would otherwise take its
  // faded alpha and size as the full ones.
  if (text_ != nullptr && fullAlpha_ < 0) {
    fullAlpha_ = text_->color.a;
    fullSize_ = text_->fontSize;
  }
}

void WorldAnchoredLabel::OnWillRender() {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || rect_ == nullptr) return;
  const Pose pose = PoseAt(static_cast<float>(engine::Time::unscaledTime() - shownAt_));
  engine::Vector3 world = transform().position();
  world.y += pose.dy;
  engine::Vector3 screen = camera->WorldToScreenPoint(world);
  engine::Vector2 canvasPoint = engine::ScreenToCanvas(canvas_, {screen.x, screen.y});
  rect_->anchorMin = rect_->anchorMax = {0, 0};
  rect_->anchoredPosition = canvasPoint;
  if (text_ == nullptr) return;
  text_->color.a = fullAlpha_ * pose.alpha;
  // In steps of SCALE_STEP, so that the renderer lays out a handful of sizes, not one a frame.
  text_->fontSize = fullSize_ * std::round(pose.scale / SCALE_STEP) * SCALE_STEP;
}

}  // namespace driftline
