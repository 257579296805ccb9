// The scenery's pools are filled at load: a fresh game's first visit to every environment lays
// its clouds and waves from pieces made already, and makes no object. So are the pools of the
// alpaca's effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "e2e/GameFixture.h"
#include "engine/runtime/AllocationCounter.h"
#include "core/PlayerController.h"
#include "framework/ParticlesEffectsManager.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/DynamicPoolType.h"
#include "scenery/Backdrop.h"
#include "scenery/BackdropSpawner.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline::e2e {
namespace {

class SceneryPoolsTest : public GameFixture {
 protected:
  // Every piece template of the catalogue with the size of its pool (-1: no pool).
  std::vector<int> PoolSizes() {
    std::vector<int> sizes;
    for (const EnvironmentCollection::Environment& e : Assets().environmentCollection.environments) {
      for (const EnvironmentCollection::BackdropClass& kind : e.backdrops) {
        for (const Backdrop* piece : kind.backdropTypeTemplates) {
          const DynamicPoolType* pool = Assets().dynamicPoolSO.FindPool(piece->gameObject());
          sizes.push_back(pool != nullptr ? pool->ObjectCount() : -1);
        }
      }
    }
    return sizes;
  }
};

TEST_F(SceneryPoolsTest, AFreshGamesFirstVisitToEveryEnvironmentMakesNoObject) {
  StartGame();
  Step(1);
  const std::vector<int> filled = PoolSizes();
  ASSERT_GE(filled.size(), 20u);
  for (int size : filled) EXPECT_EQ(size, BackdropSpawner::POOL_LIMIT);
  const int objects = game->Scene().objectCount();

  for (const EnvironmentCollection::Environment& e : Assets().environmentCollection.environments) {
    SCOPED_TRACE(static_cast<int>(e.fishLocation) * 2 + static_cast<int>(e.timeOfDay));
    Assets().gameStateSO.currentFishLocation = e.fishLocation;
    Assets().gameStateSO.currentTimeOfDay = e.timeOfDay;
    const std::uint64_t before = engine::AllocationCount();
    Assets().channels.initStageEvent.Raise();
    EXPECT_EQ(engine::AllocationCount() - before, 0u) << "the first row of a place seen for the first time";
    StepSeconds(60);  // the rows fill and their oldest pieces come round again
    EXPECT_EQ(game->Scene().objectCount(), objects);
  }
  EXPECT_EQ(PoolSizes(), filled);
}

// The alpaca's effects (a pull, a catch's gold, a level-up) have their few copies from the start.
TEST_F(SceneryPoolsTest, TheAlpacasEffectsAreMadeAtLoadAndPlayMakesNoMore) {
  StartGame();
  Step(1);
  const PlayerController& alpaca = *Parts().playerController;
  const std::vector<ParticleEffect> effects{alpaca.fishingFxTemplate, alpaca.levelUpFxTemplate,
                                            alpaca.goldSpawnFxTemplate};
  auto sizes = [&] {
    std::vector<int> out;
    for (ParticleEffect effect : effects) {
      const DynamicPoolType* pool = Assets().dynamicPoolSO.FindPool(*effect);
      out.push_back(pool != nullptr ? pool->ObjectCount() : -1);
    }
    return out;
  };
  const std::vector<int> atLoad = sizes();
  for (int size : atLoad) EXPECT_EQ(size, ParticlesEffectsManager::PARTICLE_POOL_LIMIT);
  const int objects = game->Scene().objectCount();
  for (int i = 0; i < 40; ++i) {
    Tap();
    StepSeconds(0.25);
  }
  Assets().channels.particleEffectVector3GameEvent.Raise(alpaca.levelUpFxTemplate, {0, 0, 0}, nullptr);
  StepSeconds(1);
  EXPECT_EQ(sizes(), atLoad);
  EXPECT_EQ(game->Scene().objectCount(), objects);
}

}  // namespace
}  // namespace driftline::e2e
