// A headless frame of the composed game, drawn by nothing as in the autoplay, with thirty
// followers owned, each hitting the fish at its interval. "hour_s" is the wall time of an
// hour of game time at this speed (216,000 frames); "allocs_per_frame" counts heap
// allocations after warm-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "core/PlayerPrefSO.h"
#include "engine/runtime/AllocationCounter.h"
#include "game/Game.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

const std::filesystem::path ASSETS = engine::PackagedAssetsFolder();
constexpr double FRAME_SECONDS = 1.0 / 60;
constexpr double FRAMES_PER_HOUR = 3600 * 60;

void BM_HeadlessFrameWithThirtyFollowers(benchmark::State& state) {
  std::random_device seed;
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("driftline-bench-" + std::to_string(seed()));
  std::filesystem::create_directories(data);
  {
    driftline::Game game(data, ASSETS, nullptr, 1);
    game.Engine().SetDrawing(false);
    game.Frame(FRAME_SECONDS);
    driftline::Assets& assets = game.Assets();
    for (int64_t id = 1; id <= 30; ++id) {
      assets.playerPrefSO.userModel.AddFollower(id);
      assets.channels.unlockFollowerEvent.Raise(id);
    }
    for (int i = 0; i < 600; ++i) game.Frame(FRAME_SECONDS);  // they land and settle
    std::uint64_t before = engine::AllocationCount();
    for (auto _ : state) game.Frame(FRAME_SECONDS);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before) /
                                                            static_cast<double>(state.iterations()));
    state.counters["hour_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / FRAMES_PER_HOUR,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["followers"] = static_cast<double>(assets.playerPrefSO.userModel.UserFollowers().Size());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_HeadlessFrameWithThirtyFollowers)->Unit(benchmark::kMicrosecond);

}  // namespace
