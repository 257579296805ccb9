// Saving the record after a change: the JSON form of a well-grown record written to the
// preference store in its own transaction. Target: median under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "core/PerkModel.h"
#include "core/PlayerPrefSO.h"
#include "core/RecordBackups.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/AllocationCounter.h"

namespace {

using namespace driftline;

// A temporary data folder for the run.
struct BenchFolder {
  std::filesystem::path path;
  BenchFolder() {
    std::random_device seed;
    path = std::filesystem::temp_directory_path() /
           ("driftline-bench-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// 100 fish, 50 followers, 10 perks and a couple of receipts.
void GrowRecord(UserModel& user) {
  user.gold = BigDouble(1.234567, 87);
  user.gem = BigDouble(4321.0);
  user.SetLevel(812);
  user.SetFishingRodLevel(240);
  user.stage = 3458;
  user.unlocked_stage = 3459;
  for (int i = 0; i < 100; ++i) {
    user.AddFish(10'000 + i, 0.5f + 0.037f * static_cast<float>(i), static_cast<Rarity>(i % 5));
    user.AddFish(10'000 + i, 3.25f + 0.011f * static_cast<float>(i), static_cast<Rarity>(i % 5));
  }
  for (int i = 0; i < 50; ++i) {
    user.AddFollower(20'000 + i);
    user.GetFollower(20'000 + i)->SetLevel(i * 37);
  }
  for (int i = 0; i < 10; ++i) {
    PerkModel perk;
    perk.id = 30'000 + i;
    perk.duration = 600.0f * static_cast<float>(i + 1);
    user.AddPerk(perk);
  }
  user.AddReceipt({"LocalStore", "TX-0001", R"({"sku":"gems_500","price":"4.99"})"});
  user.AddReceipt({"LocalStore", "TX-0002", R"({"sku":"gems_100","price":"0.99"})"});
}

void BM_SaveUserInPlayerPref(benchmark::State& state) {
  BenchFolder folder;
  device::PreferenceStore preferences(folder.path / "preferences.db");
  device::CredentialStore credentials(folder.path / "credentials");
  PlayerPrefSO profile(preferences, credentials);
  profile.ResetState();
  GrowRecord(profile.userModel);
  profile.SaveUserInPlayerPref();  // the buffers grow once
  std::uint64_t allocationsBefore = engine::AllocationCount();
  for (auto _ : state) {
    profile.SaveUserInPlayerPref();
  }
  // Target: 0 (a save per catch must not allocate once the buffers have grown).
  state.counters["allocations/save"] = benchmark::Counter(
      static_cast<double>(engine::AllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(preferences.GetString(PlayerPrefSO::USER_KEY).size());
}
BENCHMARK(BM_SaveUserInPlayerPref)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The ten-minute copy of the record: past the first copies, the folder's listing is kept and
// every buffer reused. Target: 0 allocations a copy.
void BM_BackUpUser(benchmark::State& state) {
  BenchFolder folder;
  device::PreferenceStore preferences(folder.path / "preferences.db");
  device::CredentialStore credentials(folder.path / "credentials");
  RecordBackups backups(folder.path);
  PlayerPrefSO profile(preferences, credentials);
  profile.recordBackups = &backups;
  profile.ResetState();
  GrowRecord(profile.userModel);
  for (std::size_t i = 0; i <= RecordBackups::KEEP; ++i) profile.BackUpUser();  // the folder is full
  std::uint64_t allocationsBefore = engine::AllocationCount();
  for (auto _ : state) {
    if (!profile.BackUpUser()) state.SkipWithError("the copy was not written");
  }
  state.counters["allocations/copy"] = benchmark::Counter(
      static_cast<double>(engine::AllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BackUpUser)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The JSON form alone, to tell the text from the store's commit.
void BM_UserToJsonText(benchmark::State& state) {
  UserModel user = UserModel::FromJsonText("{}");
  GrowRecord(user);
  for (auto _ : state) {
    std::string text = user.ToJsonText();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_UserToJsonText)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Reading the record back, as every start does.
void BM_UserFromJsonText(benchmark::State& state) {
  UserModel user = UserModel::FromJsonText("{}");
  GrowRecord(user);
  const std::string text = user.ToJsonText();
  for (auto _ : state) {
    UserModel read = UserModel::FromJsonText(text);
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_UserFromJsonText)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
