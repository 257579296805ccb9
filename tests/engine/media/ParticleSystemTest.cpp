/*
 * Checks the life of a ParticleSystem: when it emits, how its particles age, move and fade, and
 * when it counts as alive. The fixture builds a system with known settings and steps the engine in
 * frames of 0.1 s, so that expected counts and positions can be worked out by hand. Later tests
 * cover the work a system may put off: sleeping when nothing is alive, working out a particle's
 * looks only when they are read, and holding back motion while nothing is drawn. They compare such
 * a run with one that did not put the work off, or with values worked out from the settings, so
 * both must give the same result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Random.h"
#include "../CallLog.h"

namespace {

using engine::Engine;
using engine::ParticleSystem;

constexpr double FRAME = 0.1;

class ParticleSystemTest : public testing::Test {
 protected:
  enginetest::CallLog log;  // outlives the engine, whose teardown its recorders log
  Engine engine;

  // A tap-effect-like system: a burst of 5 and 10 a second, each living 0.35 s.
  ParticleSystem* MakeSystem(bool playOnAwake = true, bool loop = true) {
    auto* object = engine.scene().CreateGameObject("Effect");
    // Inactive until the settings are in place, so a playOnAwake system starts with these values
    // and not the defaults.
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = playOnAwake;
    system->loop = loop;
    system->duration = 1;
    system->burstCount = 5;
    system->emissionRate = 10;
    system->startLifetime = 0.35f;
    object->SetActive(true);
    return system;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FRAME);
  }
};

TEST_F(ParticleSystemTest, PlaysWhenSwitchedOnOnlyWithPlayOnAwake) {
  ParticleSystem* onAwake = MakeSystem(true);
  ParticleSystem* manual = MakeSystem(false);
  EXPECT_TRUE(onAwake->isPlaying());
  EXPECT_FALSE(manual->isPlaying());
  EXPECT_FALSE(manual->IsAlive());
  // One frame gives the burst of 5 plus 10 a second over 0.1 s, so 6.
  Frames(1);
  EXPECT_EQ(onAwake->particleCount(), 6) << "the burst and one emitted over the frame";
  EXPECT_EQ(manual->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesFinish) {
  ParticleSystem* system = MakeSystem();
  Frames(3);
  int live = system->particleCount();
  ASSERT_GT(live, 0);

  system->Stop();
  EXPECT_FALSE(system->isPlaying());
  EXPECT_TRUE(system->IsAlive()) << "particles still in the air";
  Frames(1);
  EXPECT_LE(system->particleCount(), live) << "no new ones";
  // With the frame above, four frames pass after Stop. That is 0.4 s, longer than the 0.35 s even
  // the newest particle has.
  Frames(3);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, ClearRemovesLiveParticlesAtOnce) {
  ParticleSystem* system = MakeSystem();
  Frames(2);
  system->Stop();
  system->Clear();
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->IsAlive());

  // Stop, Clear, Play: how a pooled effect restarts at a new place.
  system->Play();
  EXPECT_TRUE(system->IsAlive());
  Frames(1);
  EXPECT_EQ(system->particleCount(), 6);
}

TEST_F(ParticleSystemTest, PlayWithoutLoopEmitsForItsDurationThenDiesOut) {
  ParticleSystem* system = MakeSystem(true, false);
  // Ten frames use up the 1 s duration. The particles emitted near the end are still inside their
  // 0.35 s, so the system has stopped emitting but is still alive.
  Frames(10);
  EXPECT_FALSE(system->isEmitting());
  EXPECT_TRUE(system->IsAlive());
  EXPECT_TRUE(system->isPlaying()) << "until the last particle has died";
  int before = system->particleCount();
  Frames(1);
  EXPECT_LT(system->particleCount(), before);
  // Five frames since emission ended make 0.5 s, past the last particle's lifetime.
  Frames(4);
  EXPECT_FALSE(system->IsAlive());
  EXPECT_FALSE(system->isPlaying());
}

TEST_F(ParticleSystemTest, LoopBurstsAgainEachCycle) {
  ParticleSystem* system = MakeSystem();
  // The system is already playing, but no frame has run yet, so these settings still hold for its
  // first burst.
  system->emissionRate = 0;
  // Long enough for a burst to be counted in its own frame and the next, and short enough to be
  // gone well before the next cycle starts at 1 s.
  system->startLifetime = 0.15f;
  Frames(1);
  EXPECT_EQ(system->particleCount(), 5);
  Frames(5);
  EXPECT_EQ(system->particleCount(), 0);
  Frames(5);
  EXPECT_EQ(system->particleCount(), 5) << "a new cycle, a new burst";
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanMaxParticles) {
  ParticleSystem* system = MakeSystem(false);
  system->maxParticles = 8;
  // 100 particles a frame against a limit of 8. The 5 s lifetime outlasts the run, so no death can
  // make room and the count must sit exactly at the limit.
  system->emissionRate = 1000;
  system->startLifetime = 5;
  system->Play();
  Frames(5);
  EXPECT_EQ(system->particleCount(), 8);
}

TEST_F(ParticleSystemTest, SwitchingOffClearsAndSwitchingOnReplays) {
  ParticleSystem* system = MakeSystem();
  Frames(2);
  system->gameObject().SetActive(false);
  EXPECT_FALSE(system->IsAlive());
  system->gameObject().SetActive(true);
  EXPECT_TRUE(system->isPlaying());
  // Switching on starts a new play from zero rather than resuming the 0.2 s already played.
  EXPECT_EQ(system->time(), 0);
}

TEST_F(ParticleSystemTest, ParticlesMoveWithSpeedGravityAndTheirObject) {
  ParticleSystem* system = MakeSystem(false);
  system->emissionRate = 0;
  system->startSpeed = 2;
  // No spread and a single speed leave nothing to chance, so the exact velocity can be checked.
  system->spreadAngle = 0;
  system->directionAngle = 0;  // along +x
  system->gravityModifier = 1;
  system->startLifetime = 10;
  system->transform().SetPosition({5, 0, 0});
  system->Play();
  // The new particles have not moved yet. The second frame gives 0.1 s of travel at speed 2, so x
  // goes from 5 to 5.2, and 0.1 s of gravity, so y velocity becomes -0.981.
  Frames(1);  // emitted at the end of this frame
  Frames(1);
  ASSERT_EQ(system->particleCount(), 5);
  const engine::Particle& p = system->particles()[0];
  EXPECT_NEAR(p.velocity.x, 2, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -0.981f, 1e-4f);
  EXPECT_NEAR(system->WorldPosition(p).x, 5.2f, 1e-4f);
  system->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(system->WorldPosition(p).x, 0.2f, 1e-4f) << "local particles follow their object";
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  auto run = [&] {
    // Seeded before the system is made, so whatever it draws from the shared generator, when
    // created or when played, repeats in the second run.
    engine::Random::InitState(42);
    ParticleSystem* system = MakeSystem(false);
    system->startSpeed = {1, 3};
    system->startSize = {0.1f, 0.5f};
    system->shapeRadius = 0.5f;
    system->Play();
    Frames(3);
    std::vector<float> values;
    for (const auto& p : system->particles()) values.insert(values.end(), {p.position.x, p.position.y, p.size});
    // Removed so that the first system is not stepped beside the second one. The values were
    // copied out before this.
    engine.scene().Destroy(&system->gameObject());
    return values;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  // Two empty runs would also be equal, so the comparison needs this guard.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST_F(ParticleSystemTest, ColourAndSizeBlendOverTheLifetime) {
  ParticleSystem* system = MakeSystem(false);
  system->emissionRate = 0;
  system->startLifetime = 1;
  system->startSize = 0.4f;
  system->endSizeMultiplier = 0.5f;
  system->endColor = engine::Color::White().WithAlpha(0);
  system->Play();
  Frames(1);
  // The particles were born at the end of the frame before, so five frames bring them to exactly
  // half of their 1 s life. Alpha is then halfway from 1 to 0, and size is 0.4 times 0.75, halfway
  // between factors 1 and 0.5.
  for (int i = 0; i < 5; ++i) engine.Frame(0.1);
  const engine::Particle& p = system->particles()[0];
  EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(p.size, 0.3f, 1e-4f);
}

// A system with nothing alive leaves the frame's update list. Woken by a Play from a
// component before it in update order, it bursts in that same frame, and a component after
// it sees the particles of that frame: the same particles, frame by frame, as its first play.
TEST_F(ParticleSystemTest, PlayedAgainAfterSleepingItDrawsWhatItsFirstPlayDrew) {
  // Creation order matters here: trigger, system, reader. The trigger updates before the system
  // and the reader after it, so a Play and its first particles fall in the same frame.
  auto* trigger = engine.scene().CreateGameObject("Trigger")->AddComponent<enginetest::Recorder>(&log, "trigger");
  ParticleSystem* system = MakeSystem(false, false);
  // A fixed seed of its own makes each Play draw the same lifetimes and speeds; without it the two
  // plays could not be compared.
  system->autoRandomSeed = false;
  system->randomSeed = 99;
  system->startLifetime = {0.15f, 0.45f};
  system->startSpeed = {1, 2};
  auto* reader = engine.scene().CreateGameObject("Reader")->AddComponent<enginetest::Recorder>(&log, "reader");
  trigger->recordUpdates = reader->recordUpdates = false;
  // Positions are part of what is compared, and they advance frame by frame only while drawing is
  // on.
  engine.SetDrawing(true);
  bool playNow = false;
  trigger->onUpdate = [&](enginetest::Recorder&) {
    // The exchange clears the flag as it reads it, so Play is called in the first frame only and
    // not in all twenty.
    if (std::exchange(playNow, false)) system->Play();
  };
  std::vector<std::string> seen;
  reader->onUpdate = [&](enginetest::Recorder&) {
    // The count comes first, then each x position, so an empty frame is just "0".
    std::string frame = std::to_string(system->particleCount());
    for (const engine::Particle& p : system->particles()) frame += " " + std::to_string(p.position.x);
    seen.push_back(frame);
  };
  auto play = [&] {
    seen.clear();
    playNow = true;
    // 2 s is enough to see the play out: 1 s of emission plus at most 0.45 s for the last
    // particle.
    Frames(20);
    return seen;
  };
  const std::vector<std::string> first = play();
  ASSERT_EQ(first.front().substr(0, 1), "6") << "the burst and one emitted in the frame of the Play";
  ASSERT_EQ(first.back(), "0");
  Frames(30);  // asleep
  EXPECT_EQ(play(), first);
}

// Emit and a switch on with playOnAwake wake a sleeping system too: its particles age and die.
TEST_F(ParticleSystemTest, EmitAndSwitchingOnWakeASleepingSystem) {
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> wake;
    // Emit adds its 3 particles without starting a play, so no burst joins them. Switching on
    // starts a play, giving 5 from the burst and 1 from the rate.
    int expected;  // particles after the frame of the wake
  };
  const std::vector<Case> cases = {
      {"emit", [](ParticleSystem& s) { s.Emit(3); }, 3},
      {"switch on",
       [](ParticleSystem& s) {
         s.gameObject().SetActive(false);
         s.gameObject().SetActive(true);
       },
       6},
  };
  for (const Case& c : cases) {
    ParticleSystem* system = MakeSystem(false, false);
    // Set only after MakeSystem has switched the object on, so the system has not played yet and
    // can fall asleep.
    system->playOnAwake = true;
    Frames(5);  // never played: asleep since its first frame
    c.wake(*system);
    Frames(1);
    EXPECT_EQ(system->particleCount(), c.expected) << c.name;
    // Longer than 1 s of emission plus 0.35 s of life. A system that was not woken would keep its
    // particles for good.
    Frames(20);
    EXPECT_EQ(system->particleCount(), 0) << c.name << ": its particles aged";
    EXPECT_FALSE(system->IsAlive()) << c.name;
  }
}

// Particles of different frames age apart: each dies after its own lifetime, and each looks
// its own age, however many were born beside it.
TEST_F(ParticleSystemTest, ParticlesOfDifferentFramesLiveAndFadeByTheirOwnAges) {
  ParticleSystem* system = MakeSystem(false, false);
  system->burstCount = 0;
  system->emissionRate = 0;
  system->startSize = 1;
  system->endSizeMultiplier = 0;
  engine.SetDrawing(true);
  const std::vector<float> lifetimes = {0.55f, 0.15f, 0.25f};
  std::vector<int> counts;
  std::vector<float> sizesAfterTwo;
  for (int frame = 0; frame < 6; ++frame) {
    if (frame < static_cast<int>(lifetimes.size())) {
      system->startLifetime = lifetimes[frame];
      // Emitted before the frame runs, so the particles age through that frame as well and are 0.1
      // s old at its end.
      system->Emit(frame == 0 ? 2 : 1);
    }
    Frames(1);
    counts.push_back(system->particleCount());
    if (frame == 1) {
      for (const engine::Particle& p : system->particles()) sizesAfterTwo.push_back(p.size);
    }
  }
  // The 0.15 s particle, born in the second frame, is gone after the third, just as the 0.25 s one
  // arrives. That one goes in the fifth, and the first two, at 0.6 s, in the sixth.
  EXPECT_EQ(counts, (std::vector<int>{2, 3, 3, 3, 2, 0}));
  // Sorted so that the checks do not depend on the order in which particles are stored. The
  // smallest is the short-lived one: about 0.33 against 0.64 for the older pair.
  std::sort(sizesAfterTwo.begin(), sizesAfterTwo.end());
  ASSERT_EQ(sizesAfterTwo.size(), 3u);
  EXPECT_NEAR(sizesAfterTwo[0], 1 - 0.1f / 0.15f, 1e-4f) << "a frame old";
  EXPECT_NEAR(sizesAfterTwo[1], 1 - 0.2f / 0.55f, 1e-4f) << "two frames old";
  EXPECT_EQ(sizesAfterTwo[1], sizesAfterTwo[2]) << "born in the same frame";
}

// A particle takes the start settings of its birth, even when they change before it is first
// drawn or read.
TEST_F(ParticleSystemTest, AParticleKeepsTheStartSettingsOfItsBirth) {
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> change;
  };
  const std::vector<Case> cases = {
      {"colour",
       [](ParticleSystem& s) {
         s.startColor = engine::Color{1, 0, 0, 1};
       }},
      {"second colour",
       [](ParticleSystem& s) {
         s.startColorAlt = engine::Color{0, 0, 1, 0.5f};
       }},
      {"speed",
       [](ParticleSystem& s) {
         s.startSpeed = {3, 4};
       }},
      {"size",
       [](ParticleSystem& s) {
         s.startSize = {0.5f, 0.6f};
       }},
      {"shape", [](ParticleSystem& s) { s.shapeRadius = 2; }},
      {"cone",
       [](ParticleSystem& s) {
         s.directionAngle = 0;
         s.spreadAngle = 10;
       }},
      {"place in the world",
       [](ParticleSystem& s) {
         s.transform().SetPosition({3, 1, 0});
       }},
  };
  // The looks of three particles born before the change and three after; read early, those
  // before are worked out before the change.
  auto run = [&](const Case& c, bool readEarly) {
    ParticleSystem* system = MakeSystem(false, false);
    system->autoRandomSeed = false;
    system->randomSeed = 5;
    system->startSpeed = {1, 2};
    system->startColorAlt = engine::Color{0, 1, 0, 1};
    // Positions then take in the object's place at birth, which lets the case that moves the
    // object show in the values.
    system->worldSpace = true;
    system->Play();
    // No frame runs in this test, so the burst and the rate add nothing and the six particles from
    // the two Emit calls are all there are.
    system->Emit(3);
    // Called for its effect: reading makes the system work out the first three particles now,
    // under the old settings.
    if (readEarly) (void)system->particles();
    c.change(*system);
    system->Emit(3);
    std::vector<float> looks;
    for (const engine::Particle& p : system->particles()) {
      looks.insert(looks.end(), {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.size, p.color.r, p.color.g,
                                 p.color.b, p.color.a});
    }
    engine.scene().Destroy(&system->gameObject());
    return looks;
  };
  const std::vector<float> unchanged = run({"none", [](ParticleSystem&) {}}, false);
  // Six particles with nine values each. The first 27 values belong to those born before the
  // change, the last 27 to those born after it.
  ASSERT_EQ(unchanged.size(), 54u);
  const std::vector<float> unchangedAfter(unchanged.begin() + 27, unchanged.end());
  for (const Case& c : cases) {
    const std::vector<float> early = run(c, true);
    // The late run works out the first three particles only after the change. Equality with the
    // early run means they still used the settings of their birth.
    EXPECT_EQ(run(c, false), early) << c.name;
    // Guards against a change with no effect, which would let the comparison above pass without
    // testing anything.
    EXPECT_NE(std::vector<float>(early.begin() + 27, early.end()), unchangedAfter)
        << c.name << ": the change shows in those born after it";
  }
}

}  // namespace

// A run that draws nothing spends only the particles' lives: the same lives and counts as a
// drawn run, frame by frame, while the motion waits; drawn again, they move as one step.
TEST_F(ParticleSystemTest, LivesAreTheSameWhetherDrawnOrNotAndMotionWaitsForADrawnFrame) {
  auto run = [&](bool drawn) {
    // Both runs start from the same seed, so their random lifetimes match and the counts can be
    // compared one by one.
    engine::Random::InitState(7);
    engine.SetDrawing(drawn);
    ParticleSystem* system = MakeSystem(false, false);
    system->startLifetime = {0.1f, 0.6f};
    system->startSpeed = 1;
    system->Play();
    std::vector<int> counts;
    // 2 s covers 1 s of emission and the longest life of 0.6 s. The first system is therefore
    // finished before the second run begins.
    for (int i = 0; i < 20; ++i) {
      Frames(1);
      counts.push_back(system->particleCount());
    }
    return std::pair{counts, system};
  };
  auto [drawnCounts, drawnSystem] = run(true);
  auto [undrawnCounts, undrawn] = run(false);
  EXPECT_EQ(drawnCounts, undrawnCounts);
  EXPECT_FALSE(undrawn->IsAlive()) << "a play without loop dies out on time undrawn too";

  // Drawing is still off here, left so by the second run; the checks below depend on that order.
  ParticleSystem* moving = MakeSystem(false);
  moving->emissionRate = 0;
  moving->startSpeed = 2;
  moving->spreadAngle = 0;
  moving->directionAngle = 0;
  moving->startLifetime = 10;
  moving->Play();
  Frames(1);  // emitted at the end of this frame
  Frames(3);
  ASSERT_EQ(moving->particleCount(), 5);
  EXPECT_EQ(moving->particles()[0].position.x, 0) << "no motion while nothing is drawn";
  engine.SetDrawing(true);
  Frames(1);
  // Three undrawn frames and this drawn one make 0.4 s at speed 2, so 0.8.
  EXPECT_NEAR(moving->particles()[0].position.x, 0.8f, 1e-4f) << "four frames' travel at once";
}
