// What one committed preference write costs (WAL, synchronous NORMAL: flushed to disk at
// checkpoints and syncs), and what reads cost. The game writes the record after every catch.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"

namespace {

// A fresh folder for one benchmark, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "driftline-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_PreferenceSetRecord(benchmark::State& state) {
  BenchFolder dir;
  device::PreferenceStore store(dir.Path() / "preferences.db");
  const std::string record(static_cast<size_t>(state.range(0)), 'r');
  for (auto _ : state) store.SetString("user", record);
}
BENCHMARK(BM_PreferenceSetRecord)->Arg(256)->Arg(16 << 10);

// A set of the record followed by a sync: what a purchase or a reborn waits for (the
// store's log flushed to disk). Each record differs, as SQLite writes no unchanged page.
void BM_PreferenceSetRecordAndSync(benchmark::State& state) {
  BenchFolder dir;
  device::PreferenceStore store(dir.Path() / "preferences.db");
  std::string record(static_cast<size_t>(state.range(0)), 'r');
  std::size_t next = 0;
  for (auto _ : state) {
    record[next++ % record.size()] ^= 1;
    store.SetString("user", record);
    if (!store.Sync()) state.SkipWithError("the sync failed");
  }
}
BENCHMARK(BM_PreferenceSetRecordAndSync)->Arg(16 << 10)->UseRealTime();

void BM_PreferenceGet(benchmark::State& state) {
  BenchFolder dir;
  device::PreferenceStore store(dir.Path() / "preferences.db");
  store.SetFloat("sfx_volume", 0.5f);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("sfx_volume", 1));
}
BENCHMARK(BM_PreferenceGet);

void BM_CredentialSetAndGet(benchmark::State& state) {
  BenchFolder dir;
  device::CredentialStore store(dir.Path());
  for (auto _ : state) {
    store.Set("token", "a-bearer-token-of-moderate-length-0123456789");
    benchmark::DoNotOptimize(store.Get("token"));
  }
}
BENCHMARK(BM_CredentialSetAndGet);

void BM_DateTimeRoundTrip(benchmark::State& state) {
  const auto value = engine::DateTime::FromParts(2021, 3, 4, 10, 11, 12, engine::DateTimeKind::Local, 480);
  for (auto _ : state) {
    const std::string text = value.ToRoundTripString();
    benchmark::DoNotOptimize(engine::DateTime::Parse(text, 480));
  }
}
BENCHMARK(BM_DateTimeRoundTrip);

}  // namespace
