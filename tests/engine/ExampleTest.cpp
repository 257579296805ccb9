// The shape of a game component: public fields set when the scene is composed, lifecycle
// callbacks, and a routine that does something over time.
#include <gtest/gtest.h>

#include "engine/frame/Engine.h"
#include "engine/runtime/Time.h"

namespace {

using namespace engine;

// Glides its object to `target` at `speed` world units a second, then rests there.
class Glider : public ComponentOf<Glider> {
 public:
  Vector3 target;
  float speed = 1;
  bool arrived = false;

  void Start() override { StartRoutine(Glide()); }

 private:
  Routine Glide() {
    while (transform().position() != target) {
      transform().SetPosition(Vector3::MoveTowards(transform().position(), target, speed * Time::deltaTime()));
      co_await NextFrame{};
    }
    co_await WaitForSeconds{0.5};  // a short rest before saying so
    arrived = true;
  }
};

TEST(ExampleTest, GliderReachesItsTargetAndRests) {
  Engine engine;
  GameObject* boat = engine.scene().CreateGameObject("Boat");
  auto* glider = boat->AddComponent<Glider>();
  glider->target = {2, 0, 0};
  glider->speed = 4;

  for (int i = 0; i < 5; ++i) engine.Frame(0.125);  // half a unit a frame: there after four
  EXPECT_EQ(boat->transform().position(), glider->target);
  EXPECT_FALSE(glider->arrived);

  for (int i = 0; i < 4; ++i) engine.Frame(0.125);  // the rest began in frame five
  EXPECT_TRUE(glider->arrived);
}

TEST(ExampleTest, SwitchingTheBoatOffStopsTheGlide) {
  Engine engine;
  GameObject* boat = engine.scene().CreateGameObject("Boat");
  auto* glider = boat->AddComponent<Glider>();
  glider->target = {10, 0, 0};
  glider->speed = 1;

  engine.Frame(0.5);
  boat->SetActive(false);
  engine.Frame(0.5);
  EXPECT_NEAR(boat->transform().position().x, 0.5, 1e-5);
}

}  // namespace
