#include "perks/BirdController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/StringVariable.h"

namespace driftline {
namespace {

using engine::Vector2;

// The bird in a small world: a camera of the game's size on the portrait screen, physics for
// its taps, an event system, and the offer's channel noted.
class BirdControllerTest : public ::testing::Test {
 protected:
  static constexpr Vector2 START{3.6f, 2.3f};
  static constexpr float MIN_Y = 1.75f;
  static constexpr float MAX_Y = 2.5f;

  engine::Physics2D physics;
  ChannelCatalogue channels;
  StringVariable offerID{"BirdAdsConfirmationMenu"};
  engine::Engine engine;
  engine::ScriptedInput input;
  engine::EventSystem* events = nullptr;
  engine::Camera* camera = nullptr;
  engine::BoxCollider2D* box = nullptr;
  BirdController* bird = nullptr;
  std::vector<std::string> opened;

  void SetUp() override {
    engine::Random::InitState(3);
    engine.SetInputSource(&input);
    engine.SetFixedStepper(&physics);
    events = engine::ui::CreateEventSystem(engine.scene());
    engine::GameObject* cameraObject = engine.scene().CreateGameObject("Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* object = engine.scene().CreateGameObject("Bird");
    box = object->AddComponent<engine::BoxCollider2D>(Vector2{0.8f, 0.7f});
    bird = AddBirdController(*object, {.boxCollider2D = box, .birdAdsConfirmationMenuID = &offerID}, channels);
    bird->startPos = START;
    bird->minYPos = MIN_Y;
    bird->maxYPos = MAX_Y;
    Listen(*engine.scene().CreateGameObject("Menus"), channels.openMenuEvent,
           [this](const std::string& id) { opened.push_back(id); });
  }

  void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) engine.Frame(seconds);
  }
  // Frames until the bird can be tapped; the count, or -1 past the limit.
  int FramesUntilTappable(int limit, double seconds = 0.02) {
    for (int i = 1; i <= limit; ++i) {
      engine.Frame(seconds);
      if (box->enabled()) return i;
    }
    return -1;
  }
  Vector2 Position() const { return Vector2(bird->transform().position()); }
  Vector2 OnScreen() const { return Vector2(camera->WorldToScreenPoint(bird->transform().position())); }
};

TEST_F(BirdControllerTest, TheBandKeepsTheWholeBoxOnScreenWhicheverWayTheBirdFaces) {
  engine::GameObject* other = engine.scene().CreateGameObject("BirdFacingRight");
  other->transform().SetLocalScale({-1, 1, 1});
  auto* otherBox = other->AddComponent<engine::BoxCollider2D>(Vector2{0.8f, 0.7f});
  BirdController* facingRight = AddBirdController(
      *other, {.boxCollider2D = otherBox, .birdAdsConfirmationMenuID = &offerID}, channels);
  Frames(1);
  // 10 units tall on 1242 x 2688: 4.6205 wide; half a box of 0.8 in from each edge.
  for (const BirdController* b : {bird, facingRight}) {
    EXPECT_NEAR(b->minXPos, 0.4f - 2.31027f, 1e-4);
    EXPECT_NEAR(b->maxXPos, 2.31027f - 0.4f, 1e-4);
  }
}

TEST_F(BirdControllerTest, AVisitFollowsAHiddenWaitOfThirtyToSixtySeconds) {
  Frames(1);
  EXPECT_TRUE(bird->appearRoutineIsRunning);
  EXPECT_FALSE(box->enabled());
  EXPECT_NEAR(Position().x, START.x, 1e-6);

  // The wait is real time: a game slowed down does not hold it.
  engine::Time::SetTimeScale(0.25f);
  int waited = FramesUntilTappable(64 * 50);
  engine::Time::SetTimeScale(1);
  ASSERT_GT(waited, 0);
  // 30 to 60 s of waiting, then 1 to 3 timer seconds before the first point is drawn.
  EXPECT_GE(waited, 31 * 50);
  EXPECT_LE(waited, 63 * 50 + 1);
  EXPECT_FALSE(bird->appearRoutineIsRunning);
  EXPECT_TRUE(bird->interpolating);
}

TEST_F(BirdControllerTest, TheBirdFluttersInsideItsBandAndFacesWhereItFlies) {
  ASSERT_GT(FramesUntilTappable(64 * 50), 0);
  int legs = 0;
  Vector2 target{-100, -100};
  while (bird->disappearTimer <= BirdController::DISPLAY_SECONDS) {
    if (bird->interpolating && (bird->interpolatingVector.x != target.x || bird->interpolatingVector.y != target.y)) {
      target = bird->interpolatingVector;
      ++legs;
      EXPECT_GE(target.x, bird->minXPos);
      EXPECT_LE(target.x, bird->maxXPos);
      EXPECT_GE(target.y, MIN_Y);
      EXPECT_LE(target.y, MAX_Y);
    }
    const float before = Position().x;
    Frames(1);
    const float moved = Position().x - before;
    // The art faces left at a positive scale.
    if (bird->interpolating && std::abs(moved) > 1e-4f) {
      EXPECT_EQ(moved<0, bird->transform().localScale().x> 0);
    }
  }
  // Flights of a few seconds with pauses of 1 to 3 between them fill the 20 seconds.
  EXPECT_GE(legs, 3);
  Frames(1);
  EXPECT_FALSE(box->enabled()) << "it cannot be tapped on its way off";
  EXPECT_TRUE(bird->appearRoutineIsRunning) << "the next wait runs during the flight back";
  Frames(8 * 50);
  EXPECT_NEAR(Position().x, START.x, 0.05f);
  EXPECT_NEAR(Position().y, START.y, 0.05f);
}

// The visit counts drawn frames at the fixed step, not the frames' length.
TEST_F(BirdControllerTest, AVisitLastsAThousandFramesWhateverTheirLength) {
  for (double frame : {0.02, 1.0 / 60, 1.0 / 30}) {
    SCOPED_TRACE(frame);
    bird->Init();
    ASSERT_GT(FramesUntilTappable(64 * 60, frame), 0);
    const float startedAt = bird->disappearTimer;
    int frames = 0;
    while (box->enabled()) {
      engine.Frame(frame);
      ++frames;
    }
    EXPECT_NEAR(frames, (BirdController::DISPLAY_SECONDS - startedAt) / 0.02f, 2);
  }
}

TEST_F(BirdControllerTest, ATapOpensTheOfferAndHoldsTheBirdUntilItCloses) {
  ASSERT_GT(FramesUntilTappable(64 * 50), 0);
  Frames(20);
  EXPECT_TRUE(physics.DeliverTap(OnScreen(), *camera));
  EXPECT_EQ(opened, std::vector<std::string>{"BirdAdsConfirmationMenu"});
  EXPECT_TRUE(bird->onWaitingConfirmation);

  Frames(1);
  EXPECT_FALSE(box->enabled()) << "the visit ended with the tap";
  Frames(120 * 50);  // the offer stays open two minutes: no new visit meanwhile
  EXPECT_FALSE(bird->appearRoutineIsRunning);
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(opened.size(), 1u);

  channels.showBirdAdsCompleteEvent.Raise();  // closed, whatever the video did
  Frames(1);
  EXPECT_TRUE(bird->appearRoutineIsRunning);
  EXPECT_GT(FramesUntilTappable(64 * 50), 0) << "the bird comes back";
}

TEST_F(BirdControllerTest, ATapOverAControlIsNotTheBirds) {
  ASSERT_GT(FramesUntilTappable(64 * 50), 0);
  Frames(20);
  engine::Canvas* canvas = engine::ui::CreateCanvas(engine.scene(), "Dialog", 5);
  engine::Image* shade = engine::ui::CreateImage(engine.scene(), "Shade", &canvas->transform());
  engine::ui::RectOf(shade->transform())->Stretch();  // a raycast target over the whole screen
  const Vector2 at = OnScreen();
  input.TouchDown(0, at);
  engine.Frame(0.02);
  EXPECT_TRUE(physics.DeliverTap(at, *camera)) << "the collider is under the finger";
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(bird->onWaitingConfirmation);
}

}  // namespace
}  // namespace driftline
