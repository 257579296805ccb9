/*
 * Spawns pooled particle effects through the manager and checks where they play, what happens at
 * the pool limit and how they are given back. Requests arrive by the event or by a direct call to
 * SpawnParticles; both end in the pool that DynamicPoolSO keeps for the template. The tests read
 * the in-use list of that pool, which runs from the oldest effect to the newest. The pools and the
 * holder are assigned to the manager before the first spawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ParticlesEffectsManager.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/GameEvents.h"
#include "primitives/Listen.h"

namespace {

using driftline::DynamicPoolType;
using driftline::ParticlesEffectsManager;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector3;

// A power of two, so repeated adding in Step stays exact: 0.5 s is eight frames.
constexpr double FRAME = 1.0 / 16;

// The effects manager with its holder, and two effect templates waiting switched off; the
// level-up effect has a second particle system on a child.
struct EffectsWorld : testing::Test {
  engine::Engine engine;
  driftline::DynamicPoolSO pools;
  driftline::ParticleEffectVector3GameEvent particleEvent;
  GameObject* holder = engine.scene().CreateGameObject("PoolHolder");
  GameObject* follower = engine.scene().CreateGameObject("Follower");
  // MakeEffect runs here while later members are still unbuilt; of the members it uses only the
  // engine, which is declared first.
  GameObject* levelUpFx = MakeEffect("LevelUpFx", true);
  GameObject* goldFx = MakeEffect("GoldSpawnFx", false);
  ParticlesEffectsManager* manager =
      engine.scene().CreateGameObject("ParticlesEffectsManager")->AddComponent<ParticlesEffectsManager>();

  EffectsWorld() {
    follower->transform().SetPosition({2, -1, 0});
    manager->dynamicPoolSO = &pools;
    manager->poolHolder = &holder->transform();
    Listen(particleEvent, manager, &ParticlesEffectsManager::SpawnParticles);
  }

  GameObject* MakeEffect(const char* name, bool withChild) {
    GameObject* fx = engine.scene().CreateGameObject(name);
    fx->SetActive(false);
    Configure(*fx->AddComponent<ParticleSystem>());
    if (withChild)
      Configure(*engine.scene().CreateGameObject("Sparks", &fx->transform())->AddComponent<ParticleSystem>());
    return fx;
  }
  static void Configure(ParticleSystem& ps) {
    // One-shot emission over two seconds at 8 particles a second, so a system is still emitting,
    // with live particles, after the half second the limit test waits.
    ps.loop = false;
    ps.duration = 2;
    ps.emissionRate = 8;
    ps.startLifetime = 2;
  }
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME) engine.Frame(FRAME);
  }
  std::vector<GameObject*> InUse(const GameObject* fx) const {
    // FindPool gives null for a template without a pool; that counts as nothing in use.
    const DynamicPoolType* pool = pools.FindPool(*fx);
    return pool ? pool->InUsePool() : std::vector<GameObject*>{};
  }
  static std::vector<ParticleSystem*> Systems(const GameObject* effect) {
    return effect->GetComponentsInChildren<ParticleSystem>(true);
  }
};

TEST_F(EffectsWorld, AnEffectPlaysAtThePositionUnderTheNamedParentOrTheHolder) {
  particleEvent.Raise(levelUpFx, {1, 2, 0}, nullptr);
  particleEvent.Raise(levelUpFx, {3, 4, 0}, &follower->transform());
  std::vector<GameObject*> effects = InUse(levelUpFx);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->transform().parent(), &holder->transform());
  EXPECT_EQ(effects[1]->transform().parent(), &follower->transform());
  EXPECT_EQ(effects[0]->transform().position(), (Vector3{1, 2, 0}));
  // The follower stands at (2, -1, 0), so reading back (3, 4, 0) shows that the request is a world
  // position and not an offset from the parent.
  EXPECT_EQ(effects[1]->transform().position(), (Vector3{3, 4, 0}));
  for (GameObject* effect : effects) {
    for (ParticleSystem* ps : Systems(effect)) {
      EXPECT_TRUE(ps->isPlaying()) << ps->gameObject().name();
      EXPECT_TRUE(ps->isEmitting()) << ps->gameObject().name();
    }
  }
}

TEST_F(EffectsWorld, TheSixthRequestRestartsTheOldestEffectAtTheNewPlace) {
  for (int i = 0; i < ParticlesEffectsManager::PARTICLE_POOL_LIMIT; ++i) {
    manager->SpawnParticles(levelUpFx, {static_cast<float>(i), 0, 0}, nullptr);
  }
  GameObject* oldest = InUse(levelUpFx).at(0);
  Step(0.5);
  // Without particles out by now, the zero count after the restart would prove nothing.
  ASSERT_GT(Systems(oldest)[1]->particleCount(), 0);

  manager->SpawnParticles(levelUpFx, {9, 9, 0}, &follower->transform());
  EXPECT_EQ(static_cast<int>(InUse(levelUpFx).size()), ParticlesEffectsManager::PARTICLE_POOL_LIMIT);
  EXPECT_EQ(InUse(levelUpFx).back(), oldest);
  EXPECT_EQ(oldest->transform().position(), (Vector3{9, 9, 0}));
  EXPECT_EQ(oldest->transform().parent(), &follower->transform());
  for (ParticleSystem* ps : Systems(oldest)) {
    EXPECT_EQ(ps->particleCount(), 0) << ps->gameObject().name();  // cleared and played from the start
    EXPECT_FLOAT_EQ(ps->time(), 0) << ps->gameObject().name();
    EXPECT_TRUE(ps->isEmitting());
  }
  // The old front moved to the back, so index 0 is now the second effect spawned, half a second
  // into its run.
  EXPECT_FLOAT_EQ(Systems(InUse(levelUpFx)[0])[0]->time(), 0.5f);  // the others play on
}

TEST_F(EffectsWorld, StopGivesBackEveryRunningEffectOfThatTemplateOnly) {
  for (int i = 0; i < 3; ++i) manager->SpawnParticles(levelUpFx, {0, 0, 0}, nullptr);
  for (int i = 0; i < 2; ++i) manager->SpawnParticles(goldFx, {0, 0, 0}, nullptr);
  // Taken before the stop, since the in-use list no longer names these effects afterwards.
  std::vector<GameObject*> levelUps = InUse(levelUpFx);

  manager->StopParticles(levelUpFx);
  EXPECT_TRUE(InUse(levelUpFx).empty());
  for (GameObject* effect : levelUps) {
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(effect->transform().position(), DynamicPoolType::PARKING_POSITION);
  }
  EXPECT_EQ(InUse(goldFx).size(), 2u);

  manager->StopParticles(nullptr);
  particleEvent.Raise(nullptr, {0, 0, 0}, nullptr);
  EXPECT_EQ(InUse(goldFx).size(), 2u);
  // Still one pool for each of the two templates: the null requests neither stopped a gold effect
  // nor made a pool.
  EXPECT_EQ(pools.PoolCount(), 2);
}

}  // namespace
