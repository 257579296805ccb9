#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace driftline {

// Keeps a label of the canvas over a point of the world: the object's own position is read
// as a world position (where the game places it) and its rect is pinned at that point as
// the main camera shows it, moving as Pose says while it is shown. The pose is a function of
// the time since it was shown, so it is placed only for frames that are drawn. The floating damage
// numbers use it, so they are drawn with the canvas above the alpaca.
//
// A number pops in large, rises quickly and fades. Eight taps a second put a new one out
// every 0.125 s at the same point: at RISE_SPEED the fully drawn ones stand a line apart,
// three at a time, below the HUD, and fade out above them.
class WorldAnchoredLabel : public engine::ComponentOf<WorldAnchoredLabel> {
 public:
  static constexpr float POP_SECONDS = 0.1f;
  static constexpr float POP_SCALE = 1.3f;  // the size it pops in at, shrinking to 1
  static constexpr float RISE_SPEED = 2;  // world units a second while fully drawn
  static constexpr float FADE_START = 0.3f;  // seconds
  static constexpr float FADE_END = 0.6f;
  static constexpr float FADE_RISE = 0.15f;  // world units, easing out while it fades
  static constexpr float END_SCALE = 0.9f;
  static constexpr float SCALE_STEP = 0.05f;  // the text's size changes by this much at a time

  // Where and how the label is drawn, `seconds` after it was shown.
  struct Pose {
    float dy = 0;  // world units above the anchor point
    float scale = 1;
    float alpha = 1;  // times the label's own
  };
  static Pose PoseAt(float seconds);

  // A copy finds its own parts, not the original's.
  void RemapReferences(const engine::CloneMap& map) override {
    (void)map;
    lookedUp_ = false;
  }

 protected:
  void OnEnable() override;
  void OnWillRender() override;

 private:
  double shownAt_ = 0;
  // The label's alpha and size before any fading or popping; read at the first showing.
  float fullAlpha_ = -1;
  float fullSize_ = 0;
  // Looked up when shown: the pool hands the label out under the same holder every time.
  engine::RectTransform* rect_ = nullptr;
  engine::Text* text_ = nullptr;
  const engine::Canvas* canvas_ = nullptr;
  bool lookedUp_ = false;
};

}  // namespace driftline
