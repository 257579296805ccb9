// Animation, particles, the draw list and physics in a headless frame. "time" is per frame;
// "allocs_per_frame" counts heap allocations after warm-up and should be 0.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/AllocationCounter.h"

namespace {

using namespace engine;

// Times whole frames of animation and particles, the collecting of sprite draws on its own, and
// frames with physics bodies. MediaScene puts animators that share one AlpacaController beside
// particle systems in a single engine; Pull sets animator parameters and the Frame after it plays
// them out. Each benchmark first runs 120 frames, two seconds of game time, then reads the
// allocation count, counts its own iterations and passes both to ReportAllocations.
constexpr double FRAME_SECONDS = 1.0 / 60;

// The caller passes only the measured frames, without the warm-up. The count must not be zero, as
// it is the divisor.
void ReportAllocations(benchmark::State& state, std::uint64_t before, std::int64_t frames) {
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                          static_cast<double>(frames));
}

// The alpaca's controller, roughly: a looping struggle pose, three pulls chosen by
// FishPosition on the PullRod trigger, each ending with an event and going back.
struct AlpacaController {
  // The sprite tracks store the addresses of these two sprites, so the controller is usable only
  // while this object exists and stays in place.
  Sprite idle{"alpaca_idle", "alpaca_idle.svg", {256, 256}};
  Sprite pull{"alpaca_pull", "alpaca_pull.svg", {256, 256}};
  AnimatorController controller;

  AlpacaController() {
    AnimationClip& struggle = controller.AddClip(AnimationClip("Struggle", 1.2f, true));
    // The first and last keys of the position and scale tracks are equal, so the 1.2-second loop
    // wraps without a jump.
    struggle.AddPositionTrack().Key(0, {0, 0, 0}).Key(0.6f, {0, 0.05f, 0}).Key(1.2f, {0, 0, 0});
    struggle.AddScaleTrack().Key(0, {1, 1, 1}).Key(0.6f, {1.02f, 0.98f, 1}).Key(1.2f, {1, 1, 1});
    struggle.AddSpriteTrack().Key(0, &idle);
    const char* pulls[] = {"Pull0", "Pull1", "Pull2"};
    for (int i = 0; i < 3; ++i) {
      AnimationClip& clip = controller.AddClip(AnimationClip(pulls[i], 0.4f));
      // The swing peaks halfway, at -8, -16 and -24 degrees for pulls 0, 1 and 2, and is back at
      // zero when the clip ends.
      clip.AddRotationTrack().Key(0, 0).Key(0.2f, -8.0f * static_cast<float>(i + 1)).Key(0.4f, 0);
      clip.AddSpriteTrack().Key(0, &pull).Key(0.3f, &idle);
      clip.AddColorTrack().Key(0, Color::White()).Key(0.4f, Color{1, 0.9f, 0.9f, 1});
      // The event sits exactly at the clip's length, so a pull cut short would not be counted in
      // pullsEnded.
      clip.AddEvent(0.4f, "PullEnded");
      // All three pulls wait for the same trigger, and the integer picks one of them: with
      // FishPosition at 2 only Pull2 matches.
      controller.AddTransition(AnimatorTransition::OnTrigger("", "PullRod", pulls[i]).AndIntEquals("FishPosition", i));
      controller.AddTransition(AnimatorTransition::AtEnd(pulls[i], "Struggle"));
    }
  }
};

// 100 animated sprites and 10 looping particle systems; every frame three of the animators
// are pulled (reset and set PullRod, a new FishPosition), so each pull plays to its end.
struct MediaScene {
  Engine engine;
  AlpacaController alpaca;
  std::vector<Animator*> animators;
  std::vector<ParticleSystem*> systems;
  std::vector<SpriteDraw> draws;
  std::uint64_t pullsEnded = 0;

  MediaScene() {
    for (int i = 0; i < 100; ++i) {
      GameObject* object = engine.scene().CreateGameObject("Alpaca");
      // Lays the objects out ten to a row, from -5 to 4 on both axes. Object 37 lands at x = 7 - 5
      // = 2 and y = 3 - 5 = -2.
      object->transform().SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 0});
      // Sorting orders 0, 1 and 2 alternate from object to object, so creation order is not the
      // sorted order.
      object->AddComponent<SpriteRenderer>(&alpaca.idle, i % 3);
      auto* animator = object->AddComponent<Animator>(&alpaca.controller);
      animator->BindEvent("PullEnded", [this] { ++pullsEnded; });
      animators.push_back(animator);
    }
    for (int i = 0; i < 10; ++i) {
      auto* system = engine.scene().CreateGameObject("Splash")->AddComponent<ParticleSystem>();
      // Emission alone keeps at most about 40 x 0.9 = 36 particles alive, which leaves room under
      // the cap for bursts of 8.
      system->maxParticles = 64;
      system->emissionRate = 40;
      system->burstCount = 8;
      system->duration = 0.5f;
      system->startLifetime = {0.4f, 0.9f};
      system->startSpeed = {1, 3};
      system->gravityModifier = 0.5f;
      system->endColor = Color::White().WithAlpha(0);
      systems.push_back(system);
    }
  }

  void Pull(std::int64_t frame) {
    for (int i = 0; i < 3; ++i) {
      // Takes three neighbours per frame and wraps at 100: frame 33 pulls animators 99, 0 and 1.
      // An animator's turn comes round again after 33 or 34 frames, at least 0.55 seconds, so its
      // 0.4-second pull has ended by then.
      Animator* a = animators[static_cast<std::size_t>((frame * 3 + i) % 100)];
      a->ResetTrigger("PullRod");
      a->SetTrigger("PullRod");
      a->SetInteger("FishPosition", static_cast<int>((frame + i) % 3));
    }
  }
};

void BM_AnimatorsAndParticlesFrame(benchmark::State& state) {
  MediaScene scene;
  std::int64_t frame = 0;
  // The frame number runs on from here into the timed loop, so the round of pulls continues
  // without a break.
  for (; frame < 120; ++frame) {
    scene.Pull(frame);
    scene.engine.Frame(FRAME_SECONDS);
  }
  std::uint64_t before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Pull(frame++);
    scene.engine.Frame(FRAME_SECONDS);
    ++frames;
  }
  ReportAllocations(state, before, frames);
  int particles = 0;
  for (auto* s : scene.systems) particles += s->particleCount();
  state.counters["particles"] = particles;
  // The ended pulls include those of the warm-up, so they are divided by the total frame number
  // and not by the measured frames.
  state.counters["pull_ends_per_frame"] = benchmark::Counter(static_cast<double>(scene.pullsEnded) /
                                                             static_cast<double>(frame));
}
BENCHMARK(BM_AnimatorsAndParticlesFrame);

// What the window renderer asks for each frame: the sorted draw list of the same scene.
void BM_CollectSpriteDraws(benchmark::State& state) {
  MediaScene scene;
  for (std::int64_t frame = 0; frame < 120; ++frame) scene.engine.Frame(FRAME_SECONDS);
  // The first call grows the vector; the timed calls refill the same one and can reuse its
  // capacity. No frame runs between them, so the scene stays unchanged.
  CollectSpriteDraws(scene.engine.scene(), scene.draws);
  std::uint64_t before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    CollectSpriteDraws(scene.engine.scene(), scene.draws);
    benchmark::DoNotOptimize(scene.draws.data());
    ++frames;
  }
  ReportAllocations(state, before, frames);
  state.counters["draws"] = static_cast<double>(scene.draws.size());
}
BENCHMARK(BM_CollectSpriteDraws);

// Thirty followers (capsules) in a walled box, jolted by an impulse every half second.
void BM_PhysicsFrame(benchmark::State& state) {
  Engine engine;
  Physics2D physics;
  engine.SetFixedStepper(&physics);
  auto wall = [&](Vector3 at, Vector2 size) {
    GameObject* o = engine.scene().CreateGameObject("Border");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider2D>(size);
  };
  // The four walls enclose a space 4.62 wide and 10 high: the side walls' inner faces are at 2.81
  // - 0.5 = 2.31, the floor's and ceiling's at 5.5 - 0.5 = 5.
  wall({0, -5.5f, 0}, {4.62f, 1});
  wall({0, 5.5f, 0}, {4.62f, 1});
  wall({-2.81f, 0, 0}, {1, 10});
  wall({2.81f, 0, 0}, {1, 10});
  std::vector<Rigidbody2D*> followers;
  for (int i = 0; i < 30; ++i) {
    GameObject* o = engine.scene().CreateGameObject("Follower");
    // Six columns 0.7 apart and five rows 0.9 apart leave gaps between capsules of 0.5 by 0.8, so
    // none overlap at the start.
    o->transform().SetPosition({static_cast<float>(i % 6) * 0.7f - 1.8f, static_cast<float>(i / 6) * 0.9f, 0});
    o->AddComponent<CapsuleCollider2D>(Vector2{0.5f, 0.8f});
    followers.push_back(o->AddComponent<Rigidbody2D>());
  }
  std::int64_t frame = 0;
  auto jolt = [&] {
    if (frame % 30 != 0) return;
    // The sideways push changes direction each time: right at frame 0, left at 30, right again at
    // 60. This keeps the bodies from settling for good.
    for (Rigidbody2D* f : followers) f->AddImpulse({frame % 60 == 0 ? 1.5f : -1.5f, 2});
  };
  for (; frame < 120; ++frame) {
    jolt();
    engine.Frame(FRAME_SECONDS);
  }
  std::uint64_t before = AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    jolt();
    engine.Frame(FRAME_SECONDS);
    // One counter keeps the rhythm of the jolts going from the warm-up, the other counts only
    // measured frames.
    ++frame;
    ++frames;
  }
  ReportAllocations(state, before, frames);
  state.counters["bodies"] = physics.bodyCount();
}
BENCHMARK(BM_PhysicsFrame);

}  // namespace
