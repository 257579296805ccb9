// One frame with two touches through the input manager, with the event system asked about
// controls, a listener on each pointer channel, and (last case) tap effects from their pool.
// "allocs_per_frame" counts heap allocations after warm-up and should be 0. The case without
// controls shows the touch scan alone; the others include the user-interface frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "framework/InputManager.h"
#include "framework/TapEffect.h"
#include "framework/TapEffectManager.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60;

struct InputScene {
  engine::Engine engine;
  engine::ScriptedInput input;
  driftline::Vector2BoolIntGameEvent mouseDownEvent;
  driftline::Vector2BoolIntGameEvent mouseUpEvent;
  driftline::DynamicPoolSO pools;
  std::int64_t downs = 0;
  std::int64_t ups = 0;

  explicit InputScene(bool withControls = true) {
    engine.SetInputSource(&input);
    engine::Scene& scene = engine.scene();
    if (withControls) {
      engine::ui::CreateEventSystem(scene);
      engine::Canvas* canvas = engine::ui::CreateCanvas(scene, "Canvas");
      engine::ui::CreateButton(scene, "Upgrade", &canvas->transform(), "Upgrade");
    }
    scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
    auto* manager = scene.CreateGameObject("InputManager")->AddComponent<driftline::InputManager>();
    manager->mouseDownEvent = &mouseDownEvent;
    manager->mouseUpEvent = &mouseUpEvent;
    driftline::Listen(manager->gameObject(), mouseDownEvent, [this](engine::Vector2, bool, std::int32_t) { ++downs; });
    driftline::Listen(manager->gameObject(), mouseUpEvent, [this](engine::Vector2, bool, std::int32_t) { ++ups; });
  }

  void AddTapEffects() {
    engine::Scene& scene = engine.scene();
    engine::GameObject* effect = scene.CreateGameObject("TapEffect");
    effect->SetActive(false);
    auto* ps = effect->AddComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.1f;
    ps->emissionRate = 0;
    ps->burstCount = 6;
    ps->startLifetime = 0.3f;
    auto* tap = effect->AddComponent<driftline::TapEffect>();
    tap->poolSO = &pools;
    auto* taps = scene.CreateGameObject("TapEffectManager")->AddComponent<driftline::TapEffectManager>();
    taps->poolSO = &pools;
    taps->tapEffectTemplate = tap;
    driftline::Listen(mouseDownEvent, taps, &driftline::TapEffectManager::OnTouchDown);
  }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(engine::AllocationCount() - before),
                                                          benchmark::Counter::kAvgIterations);
}

// Two fingers held down and moving: each frame raises pointer-down twice without the new-touch flag.
void TwoMovingFingers(benchmark::State& state, bool withControls) {
  InputScene s(withControls);
  s.input.TouchDown(0, {200, 400});
  s.input.TouchDown(1, {900, 600});
  float x = 0;
  auto step = [&] {
    x = x > 100 ? 0 : x + 1;
    s.input.Move(0, {200 + x, 400});
    s.input.Move(1, {900 - x, 600});
    s.engine.Frame(FRAME_SECONDS);
  };
  for (int i = 0; i < 120; ++i) step();  // warm-up
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) step();
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(s.downs);
}
void BM_TwoMovingFingers(benchmark::State& state) { TwoMovingFingers(state, true); }
BENCHMARK(BM_TwoMovingFingers);
void BM_TwoMovingFingersWithoutControls(benchmark::State& state) { TwoMovingFingers(state, false); }
BENCHMARK(BM_TwoMovingFingersWithoutControls);

// Two fingers tapping every other frame, each landing showing a pooled tap effect.
void BM_TwoTapsWithTapEffects(benchmark::State& state) {
  InputScene s;
  s.AddTapEffects();
  bool down = false;
  auto step = [&] {
    if (down) {
      s.input.Up(0);
      s.input.Up(1);
    } else {
      s.input.TouchDown(0, {200, 400});
      s.input.TouchDown(1, {900, 600});
    }
    down = !down;
    s.engine.Frame(FRAME_SECONDS);
  };
  for (int i = 0; i < 240; ++i) step();  // fills the tap effect pool
  std::uint64_t before = engine::AllocationCount();
  for (auto _ : state) step();
  ReportAllocations(state, before);
  benchmark::DoNotOptimize(s.ups);
}
BENCHMARK(BM_TwoTapsWithTapEffects);

}  // namespace
