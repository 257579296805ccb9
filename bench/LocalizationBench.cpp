// GetTextByKey cost per call, with the heap allocations per call as a counter
// (target: 0 for a known key and for a missing key already asked for once).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "device/PreferenceStore.h"
#include "engine/runtime/AllocationCounter.h"
#include "localization/LocalizationService.h"

namespace {

namespace fs = std::filesystem;

// One service over the shipped tables, with its preference file in a private temp folder.
struct Fixture {
  Fixture() {
    std::random_device seed;
    folder = fs::temp_directory_path() / ("driftline-bench-" + std::to_string(seed()));
    fs::create_directories(folder);
    preferences = std::make_unique<device::PreferenceStore>(folder / "prefs.db");
    service = std::make_unique<driftline::LocalizationService>(*preferences);
  }
  ~Fixture() {
    service.reset();
    preferences.reset();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  std::unique_ptr<device::PreferenceStore> preferences;
  std::unique_ptr<driftline::LocalizationService> service;
};

void RunLookups(benchmark::State& state, std::string_view language, std::initializer_list<std::string_view> keys) {
  Fixture fixture;
  fixture.service->SetLocalization(language);
  for (std::string_view key : keys) benchmark::DoNotOptimize(fixture.service->GetTextByKey(key));

  const std::uint64_t before = engine::AllocationCount();
  std::size_t calls = 0;
  for (auto _ : state) {
    for (std::string_view key : keys) {
      benchmark::DoNotOptimize(&fixture.service->GetTextByKey(key));
      ++calls;
    }
  }
  const std::uint64_t allocations = engine::AllocationCount() - before;
  state.SetItemsProcessed(static_cast<int64_t>(calls));
  state.counters["allocs_per_call"] = calls ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(calls),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GetTextByKeyKnown(benchmark::State& state) {
  RunLookups(state, "ZH_TW",
             {"Metres Left", "m per second", "Confirm Buy {0} With {1} Gem?", "Gold", "Arctic",
              "Account Link Up Description {0}", "Unable Connect Server", "m"});
}
BENCHMARK(BM_GetTextByKeyKnown);

void BM_GetTextByKeyMissing(benchmark::State& state) {
  RunLookups(state, "EN", {"No Such Key", "Another Missing Key"});
}
BENCHMARK(BM_GetTextByKeyMissing);

void BM_GetTextByKeyEmpty(benchmark::State& state) { RunLookups(state, "EN", {""}); }
BENCHMARK(BM_GetTextByKeyEmpty);

// Switching language reads and parses a whole table from disk and stores the code.
void BM_SetLocalization(benchmark::State& state) {
  Fixture fixture;
  bool chinese = false;
  for (auto _ : state) {
    fixture.service->SetLocalization(chinese ? "ZH_CN" : "EN");
    chinese = !chinese;
  }
}
BENCHMARK(BM_SetLocalization)->Unit(benchmark::kMicrosecond);

}  // namespace
