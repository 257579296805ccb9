/*
 * Checks that border walls frame an orthographic camera's view and hold a moving body inside it.
 * The tests add walls through the fixture, run a frame so that Border can size and move its
 * collider, then read the collider and transform back. The expected sizes come from the camera's
 * orthographic size and a fixed design aspect, whatever the screen's resolution. The last test
 * runs physics against all four walls together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "engine/frame/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Log.h"
#include "scenery/Border.h"

namespace {

using driftline::Border;
using driftline::BorderType;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The view's height is twice the orthographic size, 2 * 5 = 10, and the width is that height times
// the aspect 1242 / 2688.
constexpr float VIEW_WIDTH = 10.0f * 1242 / 2688;  // about 4.62 at orthographic size 5

struct BorderWorld : testing::Test {
  // Declared before logScope, which is built from it: members are initialised in declaration
  // order.
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};
  engine::Engine engine;
  engine::Physics2D physics;
  engine::Camera* camera = nullptr;

  BorderWorld() {
    engine.SetFixedStepper(&physics);
    GameObject* object = engine.scene().CreateGameObject("Main Camera");
    camera = object->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    object->transform().SetPosition({0, 0, -10});
  }

  BoxCollider2D* AddBorder(BorderType type) {
    GameObject* wall = engine.scene().CreateGameObject("Border");
    wall->transform().SetPosition({7, 7, 3});  // wherever the composition left it
    auto* collider = wall->AddComponent<BoxCollider2D>();
    // The type is set after AddComponent returns, and one test sets the inset later still, so the
    // layout has to wait for the first frame to see both.
    wall->AddComponent<Border>()->borderType = type;
    return collider;
  }
};

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
}
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4);
  EXPECT_NEAR(actual.y, expected.y, 1e-4);
  EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// A wall is 1 unit thick, so its centre lies half a unit outside the edge: 5 + 0.5 = 5.5 for the
// top, and 4.62 / 2 + 0.5 = 2.81 for the right. The inner face then sits exactly on the edge of
// the view.
TEST_F(BorderWorld, EachWallLiesHalfAUnitBeyondItsEdgeSizedForTheDesignAspect) {
  struct Case {
    BorderType type;
    Vector2 size;
    Vector3 position;
  };
  const Case cases[] = {
      {BorderType::Top, {VIEW_WIDTH, 1}, {0, 5.5f, 0}},
      {BorderType::Bottom, {VIEW_WIDTH, 1}, {0, -5.5f, 0}},
      {BorderType::Left, {1, 10}, {-(VIEW_WIDTH + 1) / 2, 0, 0}},
      {BorderType::Right, {1, 10}, {(VIEW_WIDTH + 1) / 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BoxCollider2D* collider = AddBorder(c.type);
    engine.Frame(0.02);
    ExpectNear(collider->size(), c.size);
    ExpectNear(collider->transform().position(), c.position);
  }
  EXPECT_NEAR(VIEW_WIDTH, 4.62f, 0.01f);
  EXPECT_NEAR((VIEW_WIDTH + 1) / 2, 2.81f, 0.01f);
}

// An inset brings each wall in from its edge by that much: the floor can stand above a row
// of buttons along the bottom of the screen.
TEST_F(BorderWorld, AnInsetBringsEachWallInFromItsEdge) {
  // The inset always points towards the centre, so its sign differs by side: the top goes from 5.5
  // to 5.5 - 1.1 = 4.4, the left from -2.81 to -2.81 + 1.1 = -1.71.
  const std::pair<BorderType, Vector3> cases[] = {
      {BorderType::Top, {0, 4.4f, 0}},
      {BorderType::Bottom, {0, -4.4f, 0}},
      {BorderType::Left, {-(VIEW_WIDTH + 1) / 2 + 1.1f, 0, 0}},
      {BorderType::Right, {(VIEW_WIDTH + 1) / 2 - 1.1f, 0, 0}},
  };
  for (const auto& [type, position] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    BoxCollider2D* collider = AddBorder(type);
    collider->GetComponent<Border>()->inset = 1.1f;
    engine.Frame(0.02);
    ExpectNear(collider->transform().position(), position);
  }
}

TEST_F(BorderWorld, TheWidthFollowsTheDesignAspectNotTheScreenAndOnlyTheAlongCoordinateFollowsTheCamera) {
  // The destructor puts the resolution back however the test ends, so the global screen size does
  // not leak into other tests. At this aspect the view would be 5.625 wide, clearly apart from the
  // expected 4.62.
  struct ScreenSize {
    ScreenSize() { engine::Screen::SetResolution(1080, 1920); }  // a wider phone than the design
    ~ScreenSize() { engine::Screen::ResetResolution(); }
  } wider;
  // The top wall takes the camera's x of 3 but keeps y at 5.5, not 7.5; the right wall takes its y
  // of 2 but keeps x at 2.81, not 5.81.
  camera->transform().SetPosition({3, 2, -10});
  BoxCollider2D* top = AddBorder(BorderType::Top);
  BoxCollider2D* right = AddBorder(BorderType::Right);
  engine.Frame(0.02);
  ExpectNear(top->size(), {VIEW_WIDTH, 1});
  ExpectNear(top->transform().position(), {3, 5.5f, 0});
  ExpectNear(right->transform().position(), {(VIEW_WIDTH + 1) / 2, 2, 0});
}

TEST_F(BorderWorld, AnUnknownEdgeLeavesTheWallAsItWas) {
  // 7 matches none of the four edges, so the collider keeps its default size and the wall the
  // position AddBorder gave it.
  BoxCollider2D* collider = AddBorder(static_cast<BorderType>(7));
  engine.Frame(0.02);
  ExpectNear(collider->size(), {1, 1});
  ExpectNear(collider->transform().position(), {7, 7, 3});
}

TEST_F(BorderWorld, WithoutAColliderTheWallSaysSoAndStaysPut) {
  GameObject* bare = engine.scene().CreateGameObject("BareBorder");
  bare->AddComponent<Border>();
  engine.Frame(0.02);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "BareBorder"));
  EXPECT_EQ(bare->transform().position(), (Vector3{0, 0, 0}));
}

TEST_F(BorderWorld, FourWallsKeepAJoltedBodyInView) {
  for (BorderType type : {BorderType::Top, BorderType::Left, BorderType::Right, BorderType::Bottom}) AddBorder(type);
  GameObject* follower = engine.scene().CreateGameObject("Follower");
  follower->transform().SetPosition({0, -3, 0});
  follower->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
  auto* body = follower->AddComponent<engine::Rigidbody2D>();
  // Until this frame has run, all four walls still stand together at (7, 7, 3) and could not
  // contain the body.
  engine.Frame(0.02);  // the walls take their places
  body->AddImpulse({12, 25});  // a hard shake

  // The limits are the walls' inner faces, tested against the body's centre for 300 frames, or 5
  // seconds. Checking every frame also catches a body that tunnels out and comes back.
  float half = VIEW_WIDTH / 2;
  for (int frame = 0; frame < 300; ++frame) {
    engine.Frame(1.0 / 60);
    Vector3 at = follower->transform().position();
    ASSERT_LT(std::abs(at.x), half) << "frame " << frame;
    ASSERT_LT(std::abs(at.y), 5.0f) << "frame " << frame;
  }
}

}  // namespace
