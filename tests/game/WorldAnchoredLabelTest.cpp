// The damage numbers' motion: where each of a stream at eight taps a second is drawn.
#include "game/WorldAnchoredLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using driftline::WorldAnchoredLabel;

// The label's line: 56 canvas units of a 2688-unit, 10-world-unit tall canvas.
constexpr float TEXT_HEIGHT = 56.0f / 2688 * 10;
// From the damage number's start (1.5 above the alpaca) to the HUD's lowest plate.
constexpr float ROOM_BELOW_THE_HUD = 0.75f;

TEST(WorldAnchoredLabelTest, ANumberPopsInAtItsPointRisesAndFadesOut) {
  const auto start = WorldAnchoredLabel::PoseAt(0);
  EXPECT_EQ(start.dy, 0);
  EXPECT_FLOAT_EQ(start.scale, WorldAnchoredLabel::POP_SCALE);
  EXPECT_EQ(start.alpha, 1);
  const auto popped = WorldAnchoredLabel::PoseAt(WorldAnchoredLabel::POP_SECONDS);
  EXPECT_FLOAT_EQ(popped.scale, 1);
  EXPECT_EQ(popped.alpha, 1);
  EXPECT_EQ(WorldAnchoredLabel::PoseAt(WorldAnchoredLabel::FADE_END).alpha, 0);
  EXPECT_EQ(WorldAnchoredLabel::PoseAt(1).alpha, 0);  // gone before its second is up
  float lastY = -1;
  float lastAlpha = 2;
  for (float t = 0; t <= WorldAnchoredLabel::FADE_END; t += 1.0f / 60) {
    const auto pose = WorldAnchoredLabel::PoseAt(t);
    EXPECT_GT(pose.dy, lastY) << t;  // always rising
    EXPECT_LE(pose.alpha, lastAlpha) << t;  // never coming back
    EXPECT_LE(pose.dy, ROOM_BELOW_THE_HUD) << t;
    lastY = pose.dy;
    lastAlpha = pose.alpha;
  }
}

// The fault: eight a second rose from one point into one column. Now any two numbers drawn
// at full strength at the same time stand at least a line apart, popped size included.
TEST(WorldAnchoredLabelTest, AStreamOfEightASecondNeverCoversItsFullyDrawnNumbers) {
  constexpr float TAP = 1.0f / 8;
  int mostAtOnce = 0;
  for (float now = 0; now < 3; now += 1.0f / 120) {
    std::vector<WorldAnchoredLabel::Pose> opaque;
    for (int tap = 0; tap * TAP <= now; ++tap) {
      const auto pose = WorldAnchoredLabel::PoseAt(now - tap * TAP);
      if (pose.alpha == 1) opaque.push_back(pose);
    }
    mostAtOnce = std::max(mostAtOnce, static_cast<int>(opaque.size()));
    for (size_t i = 0; i < opaque.size(); ++i) {
      for (size_t j = i + 1; j < opaque.size(); ++j) {
        const float needed = TEXT_HEIGHT * (opaque[i].scale + opaque[j].scale) / 2;
        EXPECT_GE(std::fabs(opaque[i].dy - opaque[j].dy), needed) << "at " << now << " s";
      }
    }
  }
  EXPECT_GE(mostAtOnce, 3);  // the last three pulls read at a glance
}

// The pool copies a label that has been shown: the copy must place its own rect and fade
// its own text, not the original's.
TEST(WorldAnchoredLabelPlacementTest, ACopyOfAShownLabelMovesItselfOnly) {
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  engine::GameObject* eye = scene.CreateGameObject("Main Camera");
  eye->AddComponent<engine::Camera>()->orthographicSize = 5;
  eye->transform().SetPosition({0, 0, -10});
  engine::GameObject* canvas = scene.CreateGameObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* label = scene.CreateGameObject("Label", &canvas->transform());
  auto* rect = label->AddComponent<engine::RectTransform>();
  label->AddComponent<WorldAnchoredLabel>();
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = 56;
  label->transform().SetPosition({1, 2, 0});
  engine.Frame(1.0 / 60);
  const engine::Vector2 placed = rect->anchoredPosition;

  engine::GameObject* copy = scene.Instantiate(*label, &canvas->transform());
  copy->transform().SetPosition({-1, -2, 0});
  engine.Frame(1.0 / 60);
  EXPECT_EQ(rect->anchoredPosition.x, placed.x);
  EXPECT_GE(rect->anchoredPosition.y, placed.y);  // rising, never drawn at the copy's point
  const engine::Vector2 copyPlaced = copy->GetComponent<engine::RectTransform>()->anchoredPosition;
  EXPECT_LT(copyPlaced.x, placed.x);
  EXPECT_LT(copyPlaced.y, placed.y);
}

}  // namespace
