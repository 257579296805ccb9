#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/runtime/Random.h"
#include "engine/runtime/SteadySine.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
constexpr float GRAVITY = -9.81f;
// Frame times summed in floats land a hair short of a cycle's end; that still counts as the end.
constexpr float END_EPSILON = 1e-5f;
}  // namespace

float ParticleSystem::Next01(std::uint32_t& rng) {
  // xorshift32: small, fast and the same everywhere.
  std::uint32_t x = rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rng = x;
  return static_cast<float>(x >> 8) / static_cast<float>((1u << 24) - 1);
}

namespace {

float Draw(FloatRange range, float unit) { return range.min + (range.max - range.min) * unit; }

// A particle's start values, in the order the generator gives them.
struct StartDraws {
  float placeAngle;
  float placeRadius;
  float heading;
  float speed;
  float lifetime;
  float size;
  float color;
};

}  // namespace

void ParticleSystem::CohortList::Add(const Cohort& cohort) {
  if (size_ < INLINE) {
    first_[size_] = cohort;
  } else {
    more_.push_back(cohort);
  }
  ++size_;
}

void ParticleSystem::CohortList::Shrink(std::uint32_t size) {
  size_ = size;
  more_.resize(size > INLINE ? size - INLINE : 0);
}

void ParticleSystem::CohortList::Reserve(std::size_t capacity) {
  if (capacity > INLINE) more_.reserve(capacity - INLINE);
}

void ParticleSystem::Reserve(std::size_t capacity) {
  state_.particles.reserve(capacity);
  state_.cohorts.Reserve(capacity);
  state_.cohortMoves.reserve(capacity);
}

void ParticleSystem::Play() {
  if (state_.playing && state_.emitting) return;
  std::size_t capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (state_.particles.capacity() < capacity) Reserve(capacity);
  std::uint32_t seed = autoRandomSeed ? Random::NextUInt() : randomSeed;
  state_.rng = seed != 0 ? seed : 0x9E3779B9u;  // xorshift must not start at 0
  state_.cycleTime = 0;
  state_.emitCarry = 0;
  state_.playing = true;
  state_.emitting = true;
  state_.burstDue = true;
  SetUpdateAsleep(false);
}

void ParticleSystem::Stop() {
  state_.playing = false;
  state_.emitting = false;
  state_.burstDue = false;
}

void ParticleSystem::Clear() {
  state_.particles.clear();
  state_.cohorts.Clear();
  state_.openCohort = NO_COHORT;
  state_.unstarted = false;
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  SetUpdateAsleep(false);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(state_.particles.size()) >= maxParticles) return;
  // Storage is made by Play; Emit on a system never played makes it here, once.
  if (state_.particles.capacity() == 0) Reserve(static_cast<std::size_t>(maxParticles));
  Particle p;
  p.startRng_ = state_.rng;
  for (int skipped = 0; skipped < 4; ++skipped) Next01();  // place and heading, worked out later
  p.lifetime = std::max(Draw(startLifetime, Next01()), 0.0f);
  for (int skipped = 0; skipped < 2; ++skipped) Next01();  // size and colour
  // Those waiting keep the settings of their births: a change since starts them first.
  const StartSettings settings = CurrentStartSettings();
  if (!state_.unstarted || std::memcmp(&settings, &state_.unstartedFrom, sizeof settings) != 0) {
    if (state_.unstarted) StartPending();
    state_.unstartedFrom = settings;
  }
  p.fromOrigin_ = worldSpace;
  if (worldSpace) p.position = Vector2(transform().position());
  if (state_.openCohort == NO_COHORT) {
    state_.openCohort = state_.cohorts.size();
    state_.cohorts.Add({0, 0, std::numeric_limits<float>::infinity(), 0});
  }
  Cohort& cohort = state_.cohorts[state_.openCohort];
  ++cohort.count;
  cohort.firstDeath = std::min(cohort.firstDeath, p.lifetime);
  p.cohort_ = state_.openCohort;
  state_.particles.push_back(p);
  state_.unstarted = true;
}

ParticleSystem::StartSettings ParticleSystem::CurrentStartSettings() const {
  return {startSpeed, startSize, startColor, startColorAlt, shapeRadius, directionAngle, spreadAngle};
}

// The start values drawn in EmitOne's order, from the generator as it stood then.
void ParticleSystem::StartPending() const {
  constexpr float DEG = std::numbers::pi_v<float> / 180;
  const StartSettings& from = state_.unstartedFrom;
  for (Particle& p : state_.particles) {
    if (p.startRng_ == 0) continue;
    std::uint32_t rng = p.startRng_;
    p.startRng_ = 0;
    // A braced list is evaluated left to right.
    const StartDraws d{Next01(rng), Next01(rng), Next01(rng), Next01(rng), Next01(rng), Next01(rng), Next01(rng)};
    const Vector2 origin = p.position;
    float placeAngle = d.placeAngle * 2 * std::numbers::pi_v<float>;
    float placeRadius = from.shapeRadius * std::sqrt(d.placeRadius);
    const SineCosine place = SteadySineCosine(placeAngle);
    p.position = {static_cast<float>(place.cosine) * placeRadius, static_cast<float>(place.sine) * placeRadius};
    if (p.fromOrigin_) p.position += origin;
    float heading = (from.directionAngle + (d.heading - 0.5f) * from.spreadAngle) * DEG;
    float speed = Draw(from.speed, d.speed);
    const SineCosine way = SteadySineCosine(heading);
    p.velocity = {static_cast<float>(way.cosine) * speed, static_cast<float>(way.sine) * speed};
    p.startSize = Draw(from.size, d.size);
    p.startColor = Color::Lerp(from.color, from.colorAlt, d.color);
    p.size = p.startSize;
    p.color = p.startColor;
  }
  state_.unstarted = false;
}

void ParticleSystem::Advance(float seconds) {
  AdvanceLives(seconds);
  Move();
}

void ParticleSystem::AdvanceLives(float seconds) {
  if (seconds < 0) seconds = 0;
  Age(seconds);
  if (state_.emitting) {
    if (state_.burstDue) {
      state_.burstDue = false;
      Emit(burstCount);
    }
    state_.cycleTime += seconds;
    float cycleEnd = std::max(duration, 0.0f);
    // Emission stops at the cycle's end unless the play loops.
    float emitSeconds = seconds;
    if (!loop && state_.cycleTime > cycleEnd) emitSeconds -= state_.cycleTime - cycleEnd;
    if (emissionRate > 0) {  // a burst alone carries nothing over
      state_.emitCarry += emissionRate * std::max(emitSeconds, 0.0f);
      int due = static_cast<int>(state_.emitCarry);
      state_.emitCarry -= static_cast<float>(due);
      Emit(due);
    }
    if (state_.cycleTime + END_EPSILON >= cycleEnd) {
      if (loop && cycleEnd > 0) {
        state_.cycleTime = std::max(std::fmod(state_.cycleTime + END_EPSILON, cycleEnd) - END_EPSILON, 0.0f);
        Emit(burstCount);
      } else {
        state_.cycleTime = cycleEnd;
        state_.emitting = false;
      }
    }
  }
  if (!state_.emitting && state_.particles.empty()) state_.playing = false;
}

void ParticleSystem::Age(float seconds) {
  state_.openCohort = NO_COHORT;
  bool dying = false;
  auto& cohorts = state_.cohorts;
  for (std::uint32_t c = 0; c < cohorts.size(); ++c) {
    Cohort& cohort = cohorts[c];
    cohort.age += seconds;
    cohort.unmovedSeconds += seconds;
    dying |= cohort.age >= cohort.firstDeath;
  }
  if (dying) Sweep();
}

// Drops the particles whose lives are over, and the cohorts left empty.
void ParticleSystem::Sweep() {
  auto& cohorts = state_.cohorts;
  for (std::uint32_t c = 0; c < cohorts.size(); ++c) cohorts[c].firstDeath = std::numeric_limits<float>::infinity();
  Particle* particles = state_.particles.data();
  std::size_t end = state_.particles.size();
  std::size_t i = 0;
  bool emptied = false;
  while (i != end) {
    Cohort& cohort = cohorts[particles[i].cohort_];
    if (cohort.age >= particles[i].lifetime) {
      emptied |= --cohort.count == 0;
      --end;
      particles[i] = particles[end];  // order does not matter; the back fills the gap
      continue;
    }
    cohort.firstDeath = std::min(cohort.firstDeath, particles[i].lifetime);
    ++i;
  }
  state_.particles.resize(end);
  if (end == 0) cohorts.Clear();
  if (!emptied || end == 0) return;
  auto& moves = state_.cohortMoves;
  moves.resize(cohorts.size());
  std::uint32_t kept = 0;
  for (std::uint32_t c = 0; c < cohorts.size(); ++c) {
    moves[c] = kept;
    if (cohorts[c].count > 0) cohorts[kept++] = cohorts[c];
  }
  cohorts.Shrink(kept);
  for (Particle& p : state_.particles) p.cohort_ = moves[p.cohort_];
}

// Drawn every frame, each step is one frame's, as if the particles moved in every frame.
void ParticleSystem::Move() {
  if (state_.unstarted) StartPending();
  Vector2 gravity{0, GRAVITY * gravityModifier};
  for (Particle& p : state_.particles) {
    const Cohort& cohort = state_.cohorts[p.cohort_];
    const float seconds = cohort.unmovedSeconds;
    if (seconds == 0) continue;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    float lived = p.lifetime > 0 ? cohort.age / p.lifetime : 1;
    p.size = p.startSize * (1 + (endSizeMultiplier - 1) * lived);
    p.color = p.startColor * Color::Lerp(Color::White(), endColor, lived);
  }
  for (std::uint32_t c = 0; c < state_.cohorts.size(); ++c) state_.cohorts[c].unmovedSeconds = 0;
}

Vector2 ParticleSystem::WorldPosition(const Particle& particle) const {
  if (worldSpace) return particle.position;
  return particle.position + Vector2(transform().position());
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
}

void ParticleSystem::Update() {
  AdvanceLives(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  // Nothing alive and nothing to emit: its frames would do nothing until Play or Emit.
  if (!IsAlive()) SetUpdateAsleep(true);
}

}  // namespace engine
