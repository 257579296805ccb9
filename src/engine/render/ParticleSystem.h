#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {

// A value drawn uniformly between min and max (both included) for each new particle.
struct FloatRange {
  float min = 0;
  float max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
  constexpr FloatRange(float low, float high) : min(low), max(high) {}
};

struct Particle {
  Vector2 position;  // world space, or relative to the system's object (see worldSpace)
  Vector2 velocity;  // units per second
  float lifetime = 1;
  float startSize = 1;
  Color startColor;
  float size = 1;  // this frame's size and colour, after the over-lifetime changes
  Color color;

 private:
  friend class ParticleSystem;
  std::uint32_t cohort_ = 0;  // of its system's cohorts
  // The generator just before its start values were drawn; 0 once they are worked out
  // (xorshift never reaches 0).
  std::uint32_t startRng_ = 0;
  bool fromOrigin_ = false;  // worldSpace at its birth: position holds the system's place then
};

// Emits and moves particles. A play runs for `duration` seconds (again and again with
// `loop`), emitting `burstCount` particles at the start of each cycle and `emissionRate` per
// second throughout. Stop ends the emission and lets the live particles finish; Clear
// removes them. The system is alive while it emits or any particle lives.
// All particle storage is made by the first Play: frames allocate nothing afterwards.
// Start values are drawn from the system's own generator, seeded at each Play from
// engine::Random (or from randomSeed), so a seeded run replays exactly.
// Each frame ages the particles and emits; how they move, grow and fade is worked out before
// a frame is drawn (OnWillRender), over the seconds since, so a run that draws nothing
// spends only the lives, which decide IsAlive. A new particle's place, heading, speed, size
// and colour wait for the same: only its lifetime is drawn at once. A system with nothing
// alive leaves the frame's update list until Play or Emit.
class ParticleSystem : public ComponentOf<ParticleSystem> {
 public:
  // Start values
  FloatRange startLifetime{1};
  FloatRange startSpeed{1};
  FloatRange startSize{0.2f};
  Color startColor = Color::White();
  Color startColorAlt = Color::White();  // each particle blends startColor..startColorAlt at random
  float gravityModifier = 0;  // times (0, -9.81)
  int maxParticles = 100;
  bool worldSpace = false;  // false: particles move with the object
  // Shape: positions inside a circle, directions in a cone
  float shapeRadius = 0;
  float directionAngle = 90;  // degrees, 0 along +x, 90 up
  float spreadAngle = 360;  // width of the cone in degrees
  // Over the lifetime, the colour and size blend from their start values to these multiples.
  Color endColor = Color::White();
  float endSizeMultiplier = 1;
  // Drawing
  const Sprite* sprite = nullptr;  // nullptr: a plain square
  int sortingOrder = 0;
  // Generator
  bool autoRandomSeed = true;
  std::uint32_t randomSeed = 0;
  // Cycle and emission, last: next to the play state, as each frame reads them.
  float duration = 1;
  bool loop = true;
  bool playOnAwake = true;  // plays each time the component is enabled on an active object
  bool useUnscaledTime = false;
  float emissionRate = 10;  // particles per second while playing
  int burstCount = 0;  // at the start of each cycle

  ParticleSystem() = default;

  void Play();  // starts a new play unless one is running; live particles stay
  void Stop();  // no more emission; live particles finish their lives
  void Clear();  // removes every live particle
  void Emit(int count);
  // Emitting, or a particle still alive.
  bool IsAlive() const { return state_.emitting || !state_.particles.empty(); }
  // From Play until Stop, or until a play without loop has ended and its last particle died.
  bool isPlaying() const { return state_.playing; }
  bool isEmitting() const { return state_.emitting; }
  float time() const { return state_.cycleTime; }  // seconds into the current cycle
  int particleCount() const { return static_cast<int>(state_.particles.size()); }
  std::span<const Particle> particles() const {
    if (state_.unstarted) StartPending();
    return state_.particles;
  }
  // World position of a particle, wherever the system simulates.
  Vector2 WorldPosition(const Particle& particle) const;

  // Runs the simulation forward, the motion and looks included.
  void Advance(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // The lives and the emission, with game time.
  void Update() override;
  // The motion and looks since the particles last moved.
  void OnWillRender() override { Move(); }

 private:
  static constexpr std::uint32_t NO_COHORT = UINT32_MAX;
  // The particles emitted between two agings: their ages and unmoved seconds are the same
  // sums, so a frame adds its seconds once per cohort, and only a frame that reaches a
  // cohort's first death looks at its particles.
  struct Cohort {
    float age = 0;
    // Aged by these since it last moved: the motion and the looks wait for a drawn frame.
    // None: it has not aged since, and moving it would change nothing.
    float unmovedSeconds = 0;
    float firstDeath = 0;  // the shortest lifetime among its particles
    std::uint32_t count = 0;
  };
  // The cohorts of a system, the first few inside it: a frame's aging of a burst reads no
  // memory of its own.
  class CohortList {
   public:
    std::uint32_t size() const { return size_; }
    Cohort& operator[](std::uint32_t i) { return i < INLINE ? first_[i] : more_[i - INLINE]; }
    const Cohort& operator[](std::uint32_t i) const { return i < INLINE ? first_[i] : more_[i - INLINE]; }
    void Add(const Cohort& cohort);
    void Shrink(std::uint32_t size);
    void Clear() { Shrink(0); }
    void Reserve(std::size_t capacity);

   private:
    static constexpr std::uint32_t INLINE = 2;
    std::uint32_t size_ = 0;
    std::array<Cohort, INLINE> first_{};
    std::vector<Cohort> more_;
  };
  // The settings a particle's start values come from, as they stood at its birth.
  struct StartSettings {
    FloatRange speed;
    FloatRange size;
    Color color;
    Color colorAlt;
    float shapeRadius = 0;
    float directionAngle = 0;
    float spreadAngle = 0;
  };
  // Play state; a copy of the component starts without it.
  struct State {
    // What a frame reads first.
    bool playing = false;
    bool emitting = false;
    bool burstDue = false;
    mutable bool unstarted = false;  // some particle still waits for its start values
    float cycleTime = 0;
    std::uint32_t openCohort = NO_COHORT;  // takes particles emitted before the next aging
    CohortList cohorts;
    mutable std::vector<Particle> particles;
    float emitCarry = 0;
    std::uint32_t rng = 1;
    std::vector<std::uint32_t> cohortMoves;  // scratch of Sweep: old cohort index to new
    StartSettings unstartedFrom;  // the settings of every particle waiting

    State() = default;
    State(const State&) {}
    State& operator=(const State&) = delete;
  };

  void Reserve(std::size_t capacity);
  void EmitOne();
  StartSettings CurrentStartSettings() const;
  void StartPending() const;
  void AdvanceLives(float seconds);
  void Age(float seconds);
  void Sweep();
  void Move();
  float Next01() { return Next01(state_.rng); }
  static float Next01(std::uint32_t& rng);

  State state_;
};

}  // namespace engine
