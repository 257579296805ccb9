/*
 * Feeds touches to the tap effect manager and checks where effects appear, how long they stay out
 * of the pool and what happens at its limit. A touch given in pixels becomes a world position in
 * the camera's view, and an effect from the template's pool is placed there; as frames run, it
 * goes back once its particles are dead. The first three tests call OnTouchDown directly, the last
 * one sends fingers through the InputManager and its event. The camera and the template are set up
 * before the first touch.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "framework/InputManager.h"
#include "framework/TapEffect.h"
#include "framework/TapEffectManager.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"

namespace {

using driftline::DynamicPoolType;
using driftline::TapEffect;
using driftline::TapEffectManager;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;

constexpr double FRAME = 1.0 / 16;
// The orthographic size is half the view's height, and the width follows the screen's 1242 by 2688
// shape: 5 * 1242 / 2688 is about 2.31.
constexpr float HALF_WIDTH = 5.0f * 1242 / 2688;  // of the view at orthographic size 5

// A camera of size 5 on the reference screen, the tap effect manager, and a tap effect
// template: a burst of four particles living half a second, shown once.
struct TapWorld : testing::Test {
  engine::Engine engine;
  engine::ScriptedInput input;
  driftline::DynamicPoolSO pools;
  TapEffectManager* manager = nullptr;
  TapEffect* effectTemplate = nullptr;

  TapWorld() {
    engine.SetInputSource(&input);
    engine::Scene& scene = engine.scene();
    GameObject* camera = scene.CreateGameObject("Main Camera");
    camera->AddComponent<engine::Camera>()->orthographicSize = 5;
    camera->transform().SetPosition({0, 0, -10});

    GameObject* effect = scene.CreateGameObject("TapEffect");
    effect->SetActive(false);
    auto* ps = effect->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.25f;
    // No steady emission, only the burst: how long the effect stays out then depends on the 0.5 s
    // its particles live.
    ps->emissionRate = 0;
    ps->burstCount = 4;
    ps->startLifetime = 0.5f;
    effectTemplate = effect->AddComponent<TapEffect>();
    effectTemplate->poolSO = &pools;

    manager = scene.CreateGameObject("TapEffectManager")->AddComponent<TapEffectManager>();
    manager->poolSO = &pools;
    manager->tapEffectTemplate = effectTemplate;
  }

  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME) engine.Frame(FRAME);
  }
  const DynamicPoolType* Pool() const { return pools.FindPool(effectTemplate->gameObject()); }
  std::vector<GameObject*> InUse() const { return Pool() ? Pool()->InUsePool() : std::vector<GameObject*>{}; }
};

// Leaves z out and allows a small error, as the position comes from a floating-point conversion of
// pixels.
void ExpectAt(const GameObject* effect, Vector2 world) {
  EXPECT_NEAR(effect->transform().position().x, world.x, 1e-4);
  EXPECT_NEAR(effect->transform().position().y, world.y, 1e-4);
}

TEST_F(TapWorld, ANewTouchDropsAnEffectWhereTheFingerLandsAndAMovingOneDoesNot) {
  manager->OnTouchDown({0, 0}, true, 0);  // the bottom-left corner of the screen
  ASSERT_EQ(InUse().size(), 1u);
  GameObject* effect = InUse()[0];
  ExpectAt(effect, {-HALF_WIDTH, -5});
  EXPECT_EQ(effect->transform().parent(), &manager->transform());
  EXPECT_TRUE(effect->activeInHierarchy());

  // False marks a touch that is not new; the middle of the screen would otherwise have been a
  // valid spot.
  manager->OnTouchDown({621, 1344}, false, 0);
  EXPECT_EQ(InUse().size(), 1u);
}

TEST_F(TapWorld, AnEffectStaysOutWhileItsParticlesLiveAndReturnsWhenTheyHaveDied) {
  manager->OnTouchDown({621, 1344}, true, 0);
  GameObject* effect = InUse().at(0);
  ExpectAt(effect, {0, 0});
  Step(0.375);
  EXPECT_GT(effect->GetComponent<ParticleSystem>()->particleCount(), 0);
  EXPECT_FALSE(Pool()->IsIdle(*effect));

  // Makes 0.625 s in total, beyond the half second the burst lives.
  Step(0.25);
  EXPECT_TRUE(Pool()->IsIdle(*effect));
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(effect->transform().position(), DynamicPoolType::PARKING_POSITION);

  manager->OnTouchDown({621, 2688}, true, 1);  // the next tap takes the same effect again
  EXPECT_EQ(InUse(), std::vector<GameObject*>{effect});
  // The pixel at the middle of the top edge, half of 1242 across, lies at x 0 and y 5.
  ExpectAt(effect, {0, 5});
  Step(FRAME);
  EXPECT_EQ(effect->GetComponent<ParticleSystem>()->particleCount(), 4);
}

TEST_F(TapWorld, TheFiftyFirstQuickTapStartsTheOldestEffectOverAtItsSpot) {
  for (int i = 0; i < TapEffectManager::TAP_EFFECT_POOL_LIMIT; ++i) {
    manager->OnTouchDown({static_cast<float>(i * 10), 100}, true, 0);
  }
  GameObject* oldest = InUse().at(0);
  Step(0.25);  // every burst is still alive
  // With the pool full, the front of the in-use list is taken again and moves to the back.
  manager->OnTouchDown({621, 1344}, true, 0);
  EXPECT_EQ(static_cast<int>(InUse().size()), TapEffectManager::TAP_EFFECT_POOL_LIMIT);
  EXPECT_EQ(InUse().back(), oldest);
  ExpectAt(oldest, {0, 0});

  // The earlier bursts are now 0.625 s old and gone, the restarted one 0.375 s.
  Step(0.375);  // the other fifty bursts have died; the restarted one lives on
  EXPECT_EQ(InUse(), std::vector<GameObject*>{oldest});
  Step(0.25);
  EXPECT_TRUE(InUse().empty());
  EXPECT_EQ(Pool()->IdleCount(), TapEffectManager::TAP_EFFECT_POOL_LIMIT);
}

TEST_F(TapWorld, TwoFingersLandingThroughTheInputManagerShowTwoEffects) {
  driftline::Vector2BoolIntGameEvent mouseDownEvent;
  auto* inputManager = engine.scene().CreateGameObject("InputManager")->AddComponent<driftline::InputManager>();
  inputManager->mouseDownEvent = &mouseDownEvent;
  Listen(mouseDownEvent, manager, &TapEffectManager::OnTouchDown);

  input.TouchDown(0, {0, 0});
  input.TouchDown(1, {1242, 2688});
  // Both fingers land within the same frame, so this one frame has to pass on two touches.
  engine.Frame(FRAME);
  ASSERT_EQ(InUse().size(), 2u);
  ExpectAt(InUse()[0], {-HALF_WIDTH, -5});
  ExpectAt(InUse()[1], {HALF_WIDTH, 5});

  input.Move(0, {100, 100});
  input.Move(1, {1000, 2000});
  engine.Frame(FRAME);
  EXPECT_EQ(InUse().size(), 2u);  // moving fingers show nothing new
}

}  // namespace
