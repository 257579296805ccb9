#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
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

float ParticleSystem::Next01() {
  // xorshift32: small, fast and the same everywhere.
  std::uint32_t x = state_.rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state_.rng = x;
  return static_cast<float>(x >> 8) / static_cast<float>((1u << 24) - 1);
}

float ParticleSystem::Draw(FloatRange range) { return range.min + (range.max - range.min) * Next01(); }

void ParticleSystem::Play() {
  if (state_.playing && state_.emitting) return;
  std::size_t capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
  if (state_.particles.capacity() < capacity) state_.particles.reserve(capacity);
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

void ParticleSystem::Clear() { state_.particles.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  SetUpdateAsleep(false);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(state_.particles.size()) >= maxParticles) return;
  // Storage is made by Play; Emit on a system never played makes it here, once.
  if (state_.particles.capacity() == 0) state_.particles.reserve(static_cast<std::size_t>(maxParticles));
  constexpr float DEG = std::numbers::pi_v<float> / 180;
  Particle p;
  float placeAngle = Next01() * 2 * std::numbers::pi_v<float>;
  float placeRadius = shapeRadius * std::sqrt(Next01());
  const SineCosine place = SteadySineCosine(placeAngle);
  p.position = {static_cast<float>(place.cosine) * placeRadius, static_cast<float>(place.sine) * placeRadius};
  if (worldSpace) p.position += Vector2(transform().position());
  float heading = (directionAngle + (Next01() - 0.5f) * spreadAngle) * DEG;
  float speed = Draw(startSpeed);
  const SineCosine way = SteadySineCosine(heading);
  p.velocity = {static_cast<float>(way.cosine) * speed, static_cast<float>(way.sine) * speed};
  p.lifetime = std::max(Draw(startLifetime), 0.0f);
  p.startSize = Draw(startSize);
  p.startColor = Color::Lerp(startColor, startColorAlt, Next01());
  p.size = p.startSize;
  p.color = p.startColor;
  state_.particles.push_back(p);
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
  auto& list = state_.particles;
  Particle* p = list.data();
  Particle* end = p + list.size();
  while (p != end) {
    p->age += seconds;
    if (p->age >= p->lifetime) {
      *p = *--end;  // order does not matter; the back fills the gap
      continue;
    }
    p->unmovedSeconds += seconds;
    ++p;
  }
  list.resize(static_cast<std::size_t>(end - list.data()));
}

// Drawn every frame, each step is one frame's, as if the particles moved in every frame.
void ParticleSystem::Move() {
  Vector2 gravity{0, GRAVITY * gravityModifier};
  for (Particle& p : state_.particles) {
    const float seconds = p.unmovedSeconds;
    if (seconds == 0) continue;
    p.unmovedSeconds = 0;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
    p.size = p.startSize * (1 + (endSizeMultiplier - 1) * life);
    p.color = p.startColor * Color::Lerp(Color::White(), endColor, life);
  }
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
