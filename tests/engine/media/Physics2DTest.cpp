/*
 * Exercises the 2D physics world through whole engine frames: objects get bodies and colliders,
 * the engine steps the world, and the checks read back transforms, point queries and tap results.
 * The fixture owns one engine and one world and joins them in SetUp, so a test only places
 * objects, calls Seconds or Frame, and looks. Changes made by code between frames (position, size,
 * parent, trigger state, gravity) must reach the world, even while its bodies sleep. Two groups
 * build the engine themselves: the one that controls when a world exists, and the one that
 * compares two complete runs for exact equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/IPointerClickHandler2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::BoxCollider2D;
using engine::CapsuleCollider2D;
using engine::CapsuleDirection2D;
using engine::ComponentOf;
using engine::Engine;
using engine::GameObject;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

constexpr double FRAME = 0.02;  // one fixed step per frame

// Stands in for a clickable component; the count shows both that a tap arrived and that it arrived
// once.
struct TapCounter : ComponentOf<TapCounter>, engine::IPointerClickHandler2D {
  int taps = 0;
  void OnTapped() override { ++taps; }
};

class Physics2DTest : public testing::Test {
 protected:
  Engine engine;
  // Declared after the engine, so it is destroyed before it, while the scene's components still
  // exist.
  Physics2D physics;

  void SetUp() override { engine.SetFixedStepper(&physics); }

  GameObject* MakeObject(const std::string& name, Vector3 position) {
    GameObject* object = engine.scene().CreateGameObject(name);
    object->transform().SetPosition(position);
    return object;
  }
  // The body is half a unit square, so on a floor centred at y = -1 and 1 high (top at -0.5) it
  // rests with its centre at -0.25. Several tests rely on that number.
  Rigidbody2D* MakeBody(Vector3 position, float gravityScale = 1) {
    GameObject* object = MakeObject("Body", position);
    auto* body = object->AddComponent<Rigidbody2D>();
    body->SetGravityScale(gravityScale);
    object->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
    return body;
  }
  void Seconds(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame. Without it a quotient a hair under a whole
    // number would lose a step; Seconds(1) runs 50 frames and Seconds(0.2) runs 10.
    for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) engine.Frame(FRAME);
  }
};

TEST_F(Physics2DTest, ImpulseMovesABodyAndTheTransformFollows) {
  Rigidbody2D* body = MakeBody({0, 0, 3}, 0);
  body->SetMass(2);
  // The velocity checked below depends on this mass: an impulse of 4 on a mass of 2 gives 2 units
  // per second, and so x = 2 after one second.
  body->AddImpulse({4, 0});
  EXPECT_NEAR(body->velocity().x, 2, 1e-4f) << "impulse / mass, at once";
  Seconds(1);
  Vector3 p = body->transform().position();
  EXPECT_NEAR(p.x, 2, 0.01f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  EXPECT_EQ(p.z, 3) << "depth is the transform's own";
}

TEST_F(Physics2DTest, GravityScaleDecidesWhetherABodyFalls) {
  Rigidbody2D* still = MakeBody({-2, 0, 0}, 0);
  Rigidbody2D* falling = MakeBody({2, 0, 0}, 1);
  Rigidbody2D* light = MakeBody({4, 0, 0}, 0.5f);
  Seconds(1);
  EXPECT_EQ(still->transform().position(), Vector3(-2, 0, 0));
  // Box2D's semi-implicit Euler: a little over g/2 after one second.
  EXPECT_NEAR(falling->transform().position().y, -0.5f * 9.81f, 0.15f);
  // Half the gravity scale halves the fall whatever the integration error, so this compares the
  // two bodies with each other rather than with a formula.
  EXPECT_NEAR(light->transform().position().y, 0.5f * falling->transform().position().y, 0.05f);
}

TEST_F(Physics2DTest, GravityChangeReachesBodiesAtRest) {
  GameObject* floor = MakeObject("Floor", {0, -1, 0});
  floor->AddComponent<BoxCollider2D>(Vector2{10, 1});  // no body: static
  Rigidbody2D* body = MakeBody({0, 0, 0});
  // The body only has 0.25 to fall; the rest of the three seconds lets it settle, so the gravity
  // change below meets a body at rest.
  Seconds(3);
  EXPECT_NEAR(body->transform().position().y, -0.25f, 0.05f) << "resting on the floor";
  EXPECT_NEAR(floor->transform().position().y, -1, 1e-6f);

  // Sideways gravity has to set the resting body moving again. At 2 units per second squared it
  // covers about 1 unit in a second, well past the 0.5 asked for, as nothing presses it to the
  // floor any more.
  physics.SetGravity({2, 0});  // a phone tipped on its side
  Seconds(1);
  EXPECT_GT(body->transform().position().x, 0.5f);
}

TEST_F(Physics2DTest, ObjectsMovedByCodeCarryTheirBodiesAndColliders) {
  Rigidbody2D* body = MakeBody({0, 0, 0}, 0);
  GameObject* wall = MakeObject("Wall", {5, 0, 0});
  wall->AddComponent<BoxCollider2D>();
  engine.Frame(FRAME);

  body->transform().SetPosition({1, 1, 0});
  wall->transform().SetPosition({-5, 0, 0});
  // No frame has run since the wall was moved, so the query itself has to take account of the new
  // transform, and the old place must be empty at once.
  EXPECT_EQ(physics.OverlapPoint({-5, 0}), wall->GetComponent<BoxCollider2D>());
  EXPECT_EQ(physics.OverlapPoint({5, 0}), nullptr);
  // With gravity scale 0 nothing else moves the body. If the step wrote back the body's old
  // position, x would return to 0 instead of staying at 1.
  engine.Frame(FRAME);
  EXPECT_NEAR(body->transform().position().x, 1, 1e-5f) << "the body did not pull it back";
}

// One probe point and whether the box covers it before and after it is widened.
struct ResizeCase {
  const char* name;
  Vector2 probe;
  bool hitBefore;
  bool hitAfter;
};

class ColliderResizeTest : public Physics2DTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ColliderResizeTest, BoxSetSizeAtRunTimeChangesWhatItCovers) {
  GameObject* object = MakeObject("Border", {0, 0, 0});
  auto* box = object->AddComponent<BoxCollider2D>();  // 1 x 1
  engine.Frame(FRAME);
  EXPECT_EQ(box->OverlapPoint(GetParam().probe), GetParam().hitBefore);
  // Half of 4.62 is 2.31, so the probe at x = 2.2 becomes covered and the one at 2.4 does not. The
  // height stays 1, which leaves y = 0.6 outside both times. The query follows directly, with no
  // frame between.
  box->SetSize({4.62f, 1});  // the top wall's size for an orthographic size of 5
  EXPECT_EQ(box->OverlapPoint(GetParam().probe), GetParam().hitAfter);
}

INSTANTIATE_TEST_SUITE_P(Physics2D, ColliderResizeTest,
                         testing::Values(ResizeCase{"Centre", {0, 0}, true, true},
                                         ResizeCase{"Wider", {2.2f, 0}, false, true},
                                         ResizeCase{"BeyondTheNewEnd", {2.4f, 0}, false, false},
                                         ResizeCase{"NotTaller", {0, 0.6f}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each change is probed without running a frame, so the shape has to be rebuilt by the setter or
// by the query.
TEST_F(Physics2DTest, CapsuleShapeFollowsItsSizeDirectionAndScale) {
  GameObject* object = MakeObject("Follower", {0, 0, 0});
  auto* capsule = object->AddComponent<CapsuleCollider2D>(Vector2{1, 3});
  struct Probe {
    Vector2 point;
    bool inside;
  };
  auto check = [&](const char* what, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
      EXPECT_EQ(capsule->OverlapPoint(p.point), p.inside) << what << " at " << p.point.x << "," << p.point.y;
    }
  };
  // Size 1 by 3 gives a radius of 0.5 with the round ends centred at y = 1 and -1. The point
  // (0.45, 1.4) lies about 0.60 from the upper centre, so it is outside, though a plain box of
  // that size would hold it.
  check("vertical", {{{0, 1.4f}, true}, {{0.45f, 1.4f}, false}, {{0.45f, 0}, true}, {{0, 1.6f}, false}});
  capsule->SetDirection(CapsuleDirection2D::Horizontal);  // 1 long across 3: a circle of diameter 1
  // The point (0.45, 0.45) is about 0.64 from the centre, beyond the radius of 0.5.
  check("horizontal", {{{0, 1.4f}, false}, {{0.45f, 0}, true}, {{0.45f, 0.45f}, false}});
  capsule->SetSize({3, 1});
  check("long", {{{1.4f, 0}, true}, {{1.6f, 0}, false}});
  // Doubling x stretches the length from 3 to 6, which moves the end from 1.5 to 3; the probes at
  // 2.9 and 3.1 sit either side of it.
  object->transform().SetLocalScale({2, 1, 1});
  check("scaled", {{{2.9f, 0}, true}, {{3.1f, 0}, false}});
}

TEST_F(Physics2DTest, TapReachesTheObjectUnderItAndMissesEmptySpace) {
  engine::Camera* camera = engine.scene().CreateGameObject("Camera")->AddComponent<engine::Camera>();
  GameObject* bird = MakeObject("Bird", {1, 2, 0});
  bird->AddComponent<BoxCollider2D>();
  auto* birdTaps = bird->AddComponent<TapCounter>();
  GameObject* fish = MakeObject("Fish", {-1, -2, 0});
  fish->AddComponent<BoxCollider2D>();
  auto* fishTaps = fish->AddComponent<TapCounter>();
  // Taps are given in screen coordinates, so world points go through the same camera that
  // DeliverTap receives and must come back to the same place.
  auto screen = [&](Vector3 world) { return Vector2(camera->WorldToScreenPoint(world)); };

  EXPECT_TRUE(physics.DeliverTap(screen({1.2f, 2.3f, 0}), *camera));
  EXPECT_EQ(birdTaps->taps, 1);
  EXPECT_EQ(fishTaps->taps, 0);

  // The origin lies between the two unit boxes: the bird's starts at x = 0.5 and the fish's ends
  // at x = -0.5. A miss returns false and leaves both counts alone.
  EXPECT_FALSE(physics.DeliverTap(screen({0, 0, 0}), *camera));
  EXPECT_EQ(birdTaps->taps + fishTaps->taps, 1);

  // Only the collider is switched off; the TapCounter stays enabled, so the missed tap shows that
  // the collider decides what can be hit.
  bird->GetComponent<BoxCollider2D>()->SetEnabled(false);  // the bird flies off, unclickable
  EXPECT_FALSE(physics.DeliverTap(screen({1.2f, 2.3f, 0}), *camera));
  EXPECT_TRUE(physics.DeliverTap(screen({-1, -2, 0}), *camera));
  EXPECT_EQ(fishTaps->taps, 1);
}

TEST_F(Physics2DTest, TapOnOverlappingCollidersGoesToTheTopmostAndBubblesToAParent) {
  engine::Camera* camera = engine.scene().CreateGameObject("Camera")->AddComponent<engine::Camera>();
  GameObject* back = MakeObject("Back", {0, 0, 0});
  back->AddComponent<BoxCollider2D>(Vector2{4, 4});
  // The renderer has no sprite; it is here for its sorting order, which settles which of two
  // overlapping colliders takes the tap.
  back->AddComponent<engine::SpriteRenderer>()->sortingOrder = 1;
  auto* backTaps = back->AddComponent<TapCounter>();
  GameObject* parent = MakeObject("Follower", {0, 0, 0});
  auto* parentTaps = parent->AddComponent<TapCounter>();
  // The head has the collider but no tap handler, so the tap it wins has to climb to the parent,
  // which has a handler but no collider.
  GameObject* part = engine.scene().CreateGameObject("Head", &parent->transform());
  part->AddComponent<BoxCollider2D>();
  part->AddComponent<engine::SpriteRenderer>()->sortingOrder = 2;

  EXPECT_TRUE(physics.DeliverTap(Vector2(camera->WorldToScreenPoint({0, 0, 0})), *camera));
  EXPECT_EQ(parentTaps->taps, 1);
  EXPECT_EQ(backTaps->taps, 0);
  // Both colliders are still under the point; the tap picked one of them, while this query returns
  // the two.
  EXPECT_EQ(physics.OverlapPointAll({0, 0}).size(), 2u);
}

TEST_F(Physics2DTest, BodiesLiveWhileEnabledOnAnActiveObject) {
  // Counts are taken relative to what the world holds when empty, so the test does not depend on
  // that number.
  int baseline = physics.bodyCount();
  Rigidbody2D* body = MakeBody({0, 0, 0}, 0);
  GameObject* wall = MakeObject("Wall", {3, 0, 0});
  wall->AddComponent<BoxCollider2D>();
  // The wall has no Rigidbody2D, yet its lone collider adds one to the count as well.
  EXPECT_EQ(physics.bodyCount(), baseline + 2);

  body->SetVelocity({1, 0});
  body->gameObject().SetActive(false);
  EXPECT_EQ(physics.bodyCount(), baseline + 1);
  EXPECT_FALSE(body->isSimulated());
  body->gameObject().SetActive(true);
  EXPECT_NEAR(body->velocity().x, 1, 1e-5f) << "velocity kept while switched off";

  // Without its body the collider stands alone, static.
  body->SetEnabled(false);
  auto* box = body->GetComponent<BoxCollider2D>();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_TRUE(box->isInWorld());
  // Enabling the body again must take the collider back from its standalone state, or the two
  // would part for good.
  body->SetEnabled(true);
  EXPECT_EQ(box->attachedRigidbody(), body);

  engine.scene().Destroy(wall);
  // The count is read after a frame has run, which gives the scene time to carry out the
  // destruction.
  engine.Frame(FRAME);
  EXPECT_EQ(physics.bodyCount(), baseline + 1);
}

TEST_F(Physics2DTest, CopiedBodyGetsItsOwnBodyAndFallsOnItsOwn) {
  Rigidbody2D* original = MakeBody({0, 0, 0}, 0);
  // Passing the component copies its object and returns the matching component of the copy.
  Rigidbody2D* copy = engine.scene().Instantiate(*original);
  copy->transform().SetPosition({5, 0, 0});
  copy->SetGravityScale(1);
  Seconds(0.5);
  // Exact equality: any link left between the two bodies, through the move or the gravity scale,
  // would show here.
  EXPECT_EQ(original->transform().position(), Vector3(0, 0, 0));
  EXPECT_LT(copy->transform().position().y, -0.5f);
}

TEST(Physics2DWorldTest, WorldMadeLaterAdoptsEnabledComponents) {
  Engine engine;
  GameObject* object = engine.scene().CreateGameObject("Early");
  auto* body = object->AddComponent<Rigidbody2D>();
  auto* box = object->AddComponent<BoxCollider2D>();
  // No world exists yet, so the component has to keep the impulse and hand it over later, seen
  // below as a velocity of 1.
  body->AddImpulse({1, 0});
  EXPECT_FALSE(body->isSimulated());
  {
    Physics2D physics;
    engine.SetFixedStepper(&physics);
    EXPECT_TRUE(body->isSimulated());
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_NEAR(body->velocity().x, 1, 1e-5f);
    EXPECT_EQ(physics.OverlapPoint({0, 0}), box);
    // The engine is told to let go of the world before the scope ends and destroys it.
    engine.SetFixedStepper(nullptr);
  }
  EXPECT_FALSE(body->isSimulated());
  EXPECT_EQ(Physics2D::active(), nullptr);
  // Construction alone adopts the components; this world is not set as the engine's stepper.
  auto second = std::make_unique<Physics2D>();
  EXPECT_TRUE(body->isSimulated()) << "and a new world takes them again";
}

// Three boxes come to rest; a collider then sweeps through them while they sleep, and one is
// knocked. With `drifter`, a body far away stays awake all along, so every step is a full one.
// A trigger sweeper passes through them; a solid one is a static wall moved by code.
std::vector<Vector3> KnockAfterASweepPastSleepingBoxes(bool drifter, bool trigger) {
  Engine engine;
  Physics2D physics;
  engine.SetFixedStepper(&physics);
  auto make = [&](const char* name, Vector3 at) {
    GameObject* object = engine.scene().CreateGameObject(name);
    object->transform().SetPosition(at);
    return object;
  };
  make("Floor", {0, -1, 0})->AddComponent<BoxCollider2D>(Vector2{10, 1});
  std::vector<Rigidbody2D*> boxes;
  // The boxes are 0.5 wide and 0.6 apart, which leaves gaps of 0.1, so they do not touch one
  // another.
  for (float x : {-0.6f, 0.0f, 0.6f}) {
    GameObject* box = make("Box", {x, 0, 0});
    boxes.push_back(box->AddComponent<Rigidbody2D>());
    box->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
  }
  if (drifter) {
    // It drifts about 7.4 units over the 371 frames of the run, so it stays far from the floor and
    // the boxes.
    GameObject* far = make("Drifter", {100, 50, 0});
    auto* body = far->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetVelocity({1, 0});
    far->AddComponent<BoxCollider2D>();
  }
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FRAME);
  };
  frames(150);  // landed, and asleep after half a second at rest
  GameObject* sweeper = make("Sweeper", {-6, -0.25f, 0});
  auto* sweeperBox = sweeper->AddComponent<BoxCollider2D>(Vector2{0.3f, 0.3f});
  sweeperBox->SetIsTrigger(trigger);
  // 121 frames in steps of 0.1 take the sweeper from x = -6 to 6. At y = -0.25 with a height of
  // 0.3 it passes through the middle of the resting boxes.
  for (int i = 0; i <= 120; ++i) {
    sweeper->transform().SetPosition({-6 + 0.1f * static_cast<float>(i), -0.25f, 0});
    engine.Frame(FRAME);
  }
  EXPECT_EQ(physics.OverlapPoint({6, -0.25f}), sweeperBox) << "found where it was last put";
  boxes[0]->AddImpulse({-2, 3});
  frames(100);
  std::vector<Vector3> where;
  for (Rigidbody2D* box : boxes) {
    where.push_back(box->transform().position());
    where.push_back({box->transform().rotation(), 0, 0});
  }
  engine.SetFixedStepper(nullptr);
  return where;
}

class Physics2DSleepTest : public testing::TestWithParam<bool> {};

TEST_P(Physics2DSleepTest, AColliderMovedPastSleepingBodiesLeavesThemAsEveryFullStepWould) {
  const bool trigger = GetParam();
  const std::vector<Vector3> alone = KnockAfterASweepPastSleepingBoxes(false, trigger);
  const std::vector<Vector3> withFullSteps = KnockAfterASweepPastSleepingBoxes(true, trigger);
  EXPECT_LT(alone[0].x, -0.9f) << "the knocked box moved";
  for (size_t i = 0; i < alone.size(); ++i) {
    // Compared exactly, not within a tolerance: skipping work while bodies sleep must not change
    // the result by even a rounding step.
    EXPECT_EQ(alone[i], withFullSteps[i]) << "value " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sweepers, Physics2DSleepTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Trigger" : "Solid"; });

// A box rests on a floor until it sleeps; then code sets it going, one way per case.
struct WakeCase {
  const char* name;
  std::function<void(Rigidbody2D&)> push;
  bool turns;  // it turns rather than moves
};

class SleepingBodyWakeTest : public Physics2DTest, public testing::WithParamInterface<WakeCase> {};

TEST_P(SleepingBodyWakeTest, CodeThatSetsASleepingBodyGoingIsObeyed) {
  MakeObject("Floor", {0, -1, 0})->AddComponent<BoxCollider2D>(Vector2{10, 1});
  Rigidbody2D* box = MakeBody({0, -0.25f, 0});
  Seconds(3);  // landed, and asleep after half a second at rest
  const Vector3 before = box->transform().position();
  const float turnedBefore = box->transform().rotation();
  GetParam().push(*box);
  // Ten frames are enough: a velocity of 3 rises about 0.38 against gravity, and reversed gravity
  // alone lifts the box about 0.22, both above the 0.05 asked for.
  Seconds(0.2);
  if (GetParam().turns) {
    EXPECT_GT(std::abs(box->transform().rotation() - turnedBefore), 0.1f);
  } else {
    EXPECT_GT(box->transform().position().y, before.y + 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Pushes, SleepingBodyWakeTest,
                         testing::Values(WakeCase{"Impulse",
                                                  [](Rigidbody2D& b) {
                                                    b.AddForce({0, 5}, engine::ForceMode2D::Impulse);
                                                  },
                                                  false},
                                         WakeCase{"Velocity",
                                                  [](Rigidbody2D& b) {
                                                    b.SetVelocity({0, 3});
                                                  },
                                                  false},
                                         WakeCase{"Spin", [](Rigidbody2D& b) { b.SetAngularVelocity(180); }, true},
                                         WakeCase{"GravityTurnedAround", [](Rigidbody2D& b) { b.SetGravityScale(-1); },
                                                  false}),
                         [](const testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

// Everything sleeps; code then moves a collider's parent, or hands the collider to another one.
TEST_F(Physics2DTest, ACollidersNewPlaceIsFoundWhateverMovedIt) {
  MakeObject("Floor", {0, -1, 0})->AddComponent<BoxCollider2D>(Vector2{10, 1});
  MakeBody({0, -0.25f, 0});
  GameObject* holder = MakeObject("Holder", {5, 5, 0});
  GameObject* other = MakeObject("Other", {-5, 5, 0});
  GameObject* target = MakeObject("Target", {5, 5, 0});
  // Holder and target share a position, and the target keeps its world place here, so its offset
  // from the holder is zero and it later lands exactly where the holder goes.
  target->transform().SetParent(&holder->transform());
  auto* box = target->AddComponent<BoxCollider2D>(Vector2{0.5f, 0.5f});
  Seconds(3);
  holder->transform().SetPosition({5, 3, 0});
  engine.Frame(FRAME);
  EXPECT_EQ(physics.OverlapPoint({5, 3}), box) << "its parent moved";
  // With false the local offset is kept instead of the world place. That offset is zero, so the
  // collider jumps to the new parent at (-5, 5).
  target->transform().SetParent(&other->transform(), false);
  engine.Frame(FRAME);
  EXPECT_EQ(physics.OverlapPoint({-5, 5}), box) << "it changed parents";
  other->transform().SetPosition({-5, 2, 0});
  engine.Frame(FRAME);
  EXPECT_EQ(physics.OverlapPoint({-5, 2}), box) << "its new parent moved";
  other->transform().SetLocalScale({4, 4, 1});
  engine.Frame(FRAME);
  // Scaled by 4 the box is 2 wide and reaches 1 from its centre. A probe 0.8 to the side is inside
  // now but was outside the old reach of 0.25.
  EXPECT_EQ(physics.OverlapPoint({-5 + 0.8f, 2}), box) << "its new parent grew";
}

// A trigger is carried over for the queries only; once solid, it is where it was put.
TEST_F(Physics2DTest, ATriggerMovedAndMadeSolidHoldsUpABodyWhereItNowIs) {
  GameObject* shelf = MakeObject("Shelf", {0, -5, 0});
  auto* box = shelf->AddComponent<BoxCollider2D>(Vector2{2, 0.5f});
  box->SetIsTrigger(true);
  Seconds(0.5);
  // Ten steps of (0.3, 0.4) carry the shelf from (0, -5) to (3, -1).
  for (int i = 1; i <= 10; ++i) {
    shelf->transform().SetPosition({0.3f * static_cast<float>(i), -5 + 0.4f * static_cast<float>(i), 0});
    engine.Frame(FRAME);
  }
  box->SetIsTrigger(false);
  Rigidbody2D* body = MakeBody({3, 1, 0});
  Seconds(2);
  // The shelf's top is at -1 + 0.25 = -0.75, and the body's half height of 0.25 puts its centre at
  // -0.5. Were the solid shape still at its old place, the body would fall past.
  EXPECT_NEAR(body->transform().position().y, -0.5f, 0.05f) << "it rests on the shelf at (3, -1)";
}

}  // namespace
