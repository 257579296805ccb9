// The fishing loop's hot paths: a hit that does not catch, a frame of a boss fight with
// three perks running (pull-back and expiry checks), and the catch roll on the shipped
// catalogue. "allocs_per_op" counts heap allocations after warm-up and should be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/FishCollection.h"
#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/runtime/Random.h"
#include "game/ContentLoader.h"
#include "perks/PerkCollection.h"
#include "perks/PerksManager.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using namespace driftline;

// Times three parts of the fishing loop, each on a freshly built Loop. The Loop owns the stores,
// profile, catalogues and channels, and its constructor wires them into a GameScene and a
// PerksManager before it starts the stage. The benchmarks then drive it from outside, by raising
// attackFishEvent, by running engine frames or by calling RandomFish directly. Each reads the
// allocation count once set-up is done and divides the growth by the iterations.
struct TempFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("driftline-bench-" + std::to_string(engine::Random::NextUInt()));
  TempFolder() { std::filesystem::create_directories(path); }
  ~TempFolder() {
    // Removal errors go into a code that is dropped, since an exception leaving a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// The loop with the shipped catalogues, its channels heard by one listener each.
struct Loop {
  // The first member is destroyed last, so both stores are gone before their folder is removed.
  TempFolder folder;
  device::PreferenceStore preferences{folder.path / "preferences.db"};
  device::CredentialStore credentials{folder.path / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  GameStateSO state;
  FishCollection fishes;
  PerkCollection perks;
  ChannelCatalogue channels;
  engine::Engine engine;
  GameScene* game = nullptr;
  PerksManager* perksManager = nullptr;
  int heard = 0;

  explicit Loop(int stage) {
    // Runs after the members are built, so the number drawn for the folder's name does not shift
    // the sequence.
    engine::Random::InitState(1);
    profile.ResetState();
    profile.userModel.stage = stage;
    state.playerPrefSO = &profile;
    fishes.playerPrefSO = &profile;
    LoadFishCollection(FishCataloguePath(engine::PackagedAssetsFolder()), fishes);
    LoadPerkCollection(PerkCataloguePath(engine::PackagedAssetsFolder()), perks);
    fishes.Init();
    perks.Init();

    engine::GameObject* object = engine.scene().CreateGameObject("Loop");
    game = AddGameScene(*object, {.gameStateSO = &state, .playerPrefSO = &profile, .fishCollection = &fishes},
                        channels);
    perksManager = object->AddComponent<PerksManager>();
    perksManager->perkCollection = &perks;
    perksManager->playerPrefSO = &profile;
    perksManager->updatePerkEvent = &channels.updatePerkEvent;
    // The lambda captures this Loop and the pointers above lead into it, so a Loop must stay where
    // it was built.
    Listen(*object, channels.updateFishHpEvent, [this] { ++heard; });
    state.SetEnvironment();
    game->InitStage();
  }
};

void BM_HitWithoutCatch(benchmark::State& state) {
  Loop loop(5000);  // game stage 500: a fish far too big to catch with these hits
  const BigDouble hit(1.5);
  for (int i = 0; i < 100; ++i) loop.channels.attackFishEvent.Raise(hit);
  const std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) loop.channels.attackFishEvent.Raise(hit);
  // Dividing as doubles keeps small leaks visible: 3 allocations over 1,000 hits show as 0.003,
  // not 0.
  state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HitWithoutCatch);

void BM_BossFrameWithPerks(benchmark::State& state) {
  Loop loop(9);
  for (int64_t id : {1, 2, 3}) {
    // Ids 1 to 3 must be in the loaded catalogue, as the result of Get is dereferenced. The
    // profile holds the perk before the manager hears of its id.
    loop.profile.userModel.AddPerk(*loop.perks.Get(id));
    loop.perksManager->AddPerk(id);
  }
  auto frame = [&] {
    loop.engine.Frame(1.0 / 60);
    // Checked after each frame, so the next one starts in a boss fight again and the average stays
    // one of boss frames.
    if (!loop.state.isBossStage) {  // escaped: back into the fight
      loop.profile.userModel.stage = 9;
      loop.game->InitStage();
    }
  };
  for (int i = 0; i < 600; ++i) frame();
  const std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) frame();
  state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BossFrameWithPerks);

// Nothing warms this case up, so an allocation made by the first roll counts too, spread over the
// iterations.
void BM_CatchRoll(benchmark::State& state) {
  Loop loop(0);
  const std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loop.fishes.RandomFish(FishLocation::SeaOfJapan, TimeOfDay::Night));
  }
  state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CatchRoll);

}  // namespace
