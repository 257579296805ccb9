// The framework's per-frame paths: raising a channel that eight listeners hear, and a pooled
// object taken and given back once the pool holds its objects. "time/op" is one raise or one
// round trip; "allocs/op" the heap allocations it made (target: 0 for both).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/frame/Engine.h"
#include "engine/runtime/AllocationCounter.h"
#include "primitives/BigDouble.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/GameEvents.h"
#include "primitives/Listen.h"

namespace {

using driftline::BigDouble;

// Times the event channels and the object pool on a bare engine, without the game. Meter and Plain
// are small listeners that only add or count, which keeps their own work low beside that of the
// channel. Each benchmark finishes its set-up, reads the allocation count, runs its loop and hands
// the earlier reading to ReportAllocations.
constexpr int LISTENERS = 8;

struct Meter : engine::ComponentOf<Meter> {
  BigDouble total;
  void AttackFish(BigDouble damage) { total = total + damage; }
};

struct Plain : engine::ComponentOf<Plain> {
  int count = 0;
  void Refresh() { ++count; }
};

// Call it after the loop, with a count read after set-up. The kAvgIterations flag divides the
// difference by the iterations, so 2,000 allocations in 1,000 iterations show as 2.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                   benchmark::Counter::kAvgIterations);
}

void BM_RaiseBigDoubleChannel(benchmark::State& state) {
  engine::Engine engine;
  driftline::BigDoubleGameEvent attackFishEvent;
  for (int i = 0; i < LISTENERS; ++i) {
    auto* meter = engine.scene().CreateGameObject("Meter")->AddComponent<Meter>();
    driftline::Listen(attackFishEvent, meter, &Meter::AttackFish);
  }
  // Built once outside the loop, so the conversion from double is not part of the timed raise.
  const BigDouble damage(1.5e12);
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) attackFishEvent.Raise(damage);
  ReportAllocations(state, before);
}
BENCHMARK(BM_RaiseBigDoubleChannel);

void BM_RaiseParameterlessChannel(benchmark::State& state) {
  engine::Engine engine;
  driftline::GameEvent updateFishHpEvent;
  Plain* last = nullptr;
  for (int i = 0; i < LISTENERS; ++i) {
    last = engine.scene().CreateGameObject("Plain")->AddComponent<Plain>();
    driftline::Listen(updateFishHpEvent, last, &Plain::Refresh);
  }
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) updateFishHpEvent.Raise();
  // Using a listener's count afterwards keeps the compiler from treating the increments as dead
  // work.
  benchmark::DoNotOptimize(last->count);
  ReportAllocations(state, before);
}
BENCHMARK(BM_RaiseParameterlessChannel);

void BM_PoolRoundTrip(benchmark::State& state) {
  engine::Engine engine;
  driftline::DynamicPoolSO pools;
  engine::GameObject* damageTextTemplate = engine.scene().CreateGameObject("DamageText");
  damageTextTemplate->AddComponent<Plain>();
  // The template stays in the scene as an inactive object and serves only as the model for pooled
  // ones.
  damageTextTemplate->SetActive(false);
  engine::GameObject* canvas = engine.scene().CreateGameObject("Canvas");
  const Plain& templateComponent = *damageTextTemplate->GetComponent<Plain>();
  // Fill the pool once, as the first burst of damage numbers does.
  for (int i = 0; i < 4; ++i) {
    // Each object goes back before the next is taken. The timed loop also holds just one at a
    // time, so it needs no more objects than this leaves behind.
    pools.ReturnObjectToPool(pools.GetObjectFromPool(templateComponent, &canvas->transform(), 100));
  }
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) {
    Plain* text = pools.GetObjectFromPool(templateComponent, &canvas->transform(), 100);
    // Moves the object between taking and returning it, so the round trip includes a change of
    // transform.
    text->transform().SetPosition({1, 2, 0});
    pools.ReturnObjectToPool(text);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_PoolRoundTrip);

}  // namespace
