// One headless engine frame of a busy scene, and the traffic that pooled objects and
// short routines cause. "time" is per frame (or per cycle); "allocs_per_frame" counts heap
// allocations after warm-up and should be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Animator.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"

namespace {

using namespace engine;

constexpr double FRAME_SECONDS = 1.0 / 60;

// Drifts its object a little every frame.
struct Drifter : ComponentOf<Drifter> {
  float speed = 0.1f;
  void Update() override {
    Vector3 p = transform().localPosition();
    p.x += speed * Time::deltaTime();
    if (p.x > 5) p.x = -5;
    transform().SetLocalPosition(p);
  }
};

// Counts frames, and hosts a routine.
struct Counter : ComponentOf<Counter> {
  std::uint64_t frames = 0;
  std::uint64_t ticks = 0;
  void Update() override { ++frames; }

  Routine EverySeconds(double seconds) {
    for (;;) {
      co_await WaitForSeconds{seconds};
      ++ticks;
    }
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
    }
  }
  Routine Once() {
    co_await NextFrame{};
    ++ticks;
  }
};

struct StepCounter : IFixedStepper {
  int steps = 0;
  void FixedStep(float) override { ++steps; }
};

// 100 trees of five objects (a root with four children): 500 objects, each with a Drifter
// and a Counter (1,000 components); 200 routines, half waiting 0.25 s at a time, half
// resumed every frame.
struct BusyScene {
  Engine engine;
  StepCounter physics;
  std::vector<Counter*> counters;

  BusyScene() {
    engine.SetFixedStepper(&physics);
    for (int tree = 0; tree < 100; ++tree) {
      GameObject* root = engine.scene().CreateGameObject("Tree");
      Populate(root);
      for (int child = 0; child < 4; ++child) {
        Populate(engine.scene().CreateGameObject("Branch", &root->transform()));
      }
    }
    for (int i = 0; i < 200; ++i) {
      Counter* c = counters[static_cast<std::size_t>(i)];
      c->StartRoutine(i % 2 == 0 ? c->EverySeconds(0.25) : c->EveryFrame());
    }
  }

  void Populate(GameObject* object) {
    object->AddComponent<Drifter>()->speed = 0.05f * static_cast<float>(counters.size() % 7);
    counters.push_back(object->AddComponent<Counter>());
  }

  void WarmUp() {
    for (int i = 0; i < 120; ++i) engine.Frame(FRAME_SECONDS);
  }
};

void ReportAllocations(benchmark::State& state, std::uint64_t before, std::int64_t frames) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                          static_cast<double>(frames));
}

// The measured frames of an engine left as it is, with their allocations.
void RunFrames(benchmark::State& state, Engine& engine) {
  std::uint64_t before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine.Frame(FRAME_SECONDS);
    ++frames;
  }
  ReportAllocations(state, before, frames);
}

void BM_BusySceneFrame(benchmark::State& state) {
  BusyScene scene;
  scene.WarmUp();
  RunFrames(state, scene.engine);
  state.counters["objects"] = scene.engine.scene().objectCount();
  state.counters["components"] = scene.engine.scene().componentCount();
  state.counters["routines"] = static_cast<double>(scene.engine.scene().routines().runningCount());
}
BENCHMARK(BM_BusySceneFrame);

// The busy scene plus, every frame, ten short routines started (ending the next frame)
// and ten pooled objects switched off and on again (which ends their routines).
void BM_BusySceneWithChurn(benchmark::State& state) {
  BusyScene scene;
  auto churn = [&scene](std::int64_t frame) {
    for (int i = 0; i < 10; ++i) {
      Counter* c = scene.counters[static_cast<std::size_t>(300 + (frame * 10 + i) % 200)];
      c->StartRoutine(c->Once());
      Counter* pooled = scene.counters[static_cast<std::size_t>((frame * 10 + i) % 200)];
      pooled->gameObject().SetActive(false);
      pooled->gameObject().SetActive(true);
      pooled->StartRoutine(pooled->EveryFrame());
    }
  };
  for (std::int64_t i = 0; i < 120; ++i) {
    churn(i);
    scene.engine.Frame(FRAME_SECONDS);
  }
  std::uint64_t before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    churn(frames);
    scene.engine.Frame(FRAME_SECONDS);
    ++frames;
  }
  ReportAllocations(state, before, frames);
}
BENCHMARK(BM_BusySceneWithChurn);

// A scene at rest, as the game is between catches: 34 culled animators idling in a looping
// clip (one event a cycle), 120 routines each waiting 0.5 to 3 s, and 10 buttons nobody
// touches; nothing is drawn.
void BM_IdleAnimatorsRoutinesAndButtons(benchmark::State& state) {
  Engine engine;
  engine.SetDrawing(false);
  AnimatorController controller;
  AnimationClip& idle = controller.AddClip(AnimationClip("Idle", 1.3f, true));
  idle.AddPositionTrack().Key(0, {0, 0, 0}).Key(0.65f, {0, 0.2f, 0}).Key(1.3f, {0, 0, 0});
  idle.AddEvent(0.6f, "Blink");
  controller.AddClip(AnimationClip("Cheer", 0.4f));
  controller.AddTransition(AnimatorTransition::OnTrigger("", "Cheer", "Cheer"));
  controller.AddTransition(AnimatorTransition::AtEnd("Cheer", "Idle"));
  std::uint64_t blinks = 0;
  for (int i = 0; i < 34; ++i) {
    auto* animator = engine.scene().CreateGameObject("Skin")->AddComponent<Animator>(&controller);
    animator->SetCullingMode(Animator::CullingMode::CullUpdateTransforms);
    animator->BindEvent("Blink", [&blinks] { ++blinks; });
  }
  std::vector<Counter*> hosts;
  for (int i = 0; i < 40; ++i) hosts.push_back(engine.scene().CreateGameObject("Host")->AddComponent<Counter>());
  for (int i = 0; i < 120; ++i) {
    Counter* host = hosts[static_cast<std::size_t>(i % 40)];
    host->StartRoutine(host->EverySeconds(0.5 + 0.021 * i));
  }
  Canvas* canvas = ui::CreateCanvas(engine.scene(), "Canvas");
  for (int i = 0; i < 10; ++i) ui::CreateButton(engine.scene(), "Button", &canvas->transform(), "OK");
  for (int i = 0; i < 120; ++i) engine.Frame(FRAME_SECONDS);
  RunFrames(state, engine);
  state.counters["blinks"] = static_cast<double>(blinks);
}
BENCHMARK(BM_IdleAnimatorsRoutinesAndButtons);

// Cheers one skin after another, a second apart, as followers' hits do.
struct Cheerleader : ComponentOf<Cheerleader> {
  std::vector<Animator*> skins;
  std::size_t next = 0;
  Routine CheerEach(double seconds) {
    for (;;) {
      co_await WaitForSeconds{seconds};
      skins[next]->ResetTrigger("Cheer");
      skins[next]->SetTrigger("Cheer");
      next = (next + 1) % skins.size();
    }
  }
};

// A late game's follower skins: 35 culled animators in a silent idle loop, one cheering each
// 30 ms. Argument 1 builds the controller, so that the idle ones park; 0 leaves it being
// built, and every skin plays every frame.
void BM_FollowerSkins(benchmark::State& state) {
  Engine engine;
  engine.SetDrawing(false);
  AnimatorController controller;
  controller.AddClip(AnimationClip("Idle", 1.6f, true)).AddPositionTrack().Key(0, {0, 0, 0}).Key(1.6f, {0, 0, 0});
  controller.AddClip(AnimationClip("Cheer", 0.36f)).AddPositionTrack().Key(0, {0, 0, 0}).Key(0.16f, {0, 0.35f, 0});
  controller.AddTransition(AnimatorTransition::OnTrigger("", "Cheer", "Cheer"));
  controller.AddTransition(AnimatorTransition::AtEnd("Cheer", "Idle"));
  if (state.range(0) != 0) controller.MarkBuilt();
  auto* leader = engine.scene().CreateGameObject("Leader")->AddComponent<Cheerleader>();
  for (int i = 0; i < 35; ++i) {
    auto* animator = engine.scene().CreateGameObject("Skin")->AddComponent<Animator>(&controller);
    animator->SetCullingMode(Animator::CullingMode::CullUpdateTransforms);
    leader->skins.push_back(animator);
  }
  leader->StartRoutine(leader->CheerEach(0.03));
  for (int i = 0; i < 120; ++i) engine.Frame(FRAME_SECONDS);
  RunFrames(state, engine);
  state.counters["parked"] = static_cast<double>(engine.scene().lateUpdateParking().parkedCount());
}
BENCHMARK(BM_FollowerSkins)->ArgName("built")->Arg(0)->Arg(1);

// An empty frame: the fixed cost of the loop itself.
void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10; ++i) engine.Frame(FRAME_SECONDS);
  RunFrames(state, engine);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
