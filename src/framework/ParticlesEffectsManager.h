#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "primitives/GameEvents.h"

namespace driftline {

class DynamicPoolSO;

// Plays pooled particle effects at a position on request (the particle channel). Each template
// has at most PARTICLE_POOL_LIMIT effects: a further request restarts the oldest one running.
class ParticlesEffectsManager : public engine::ComponentOf<ParticlesEffectsManager> {
 public:
  static constexpr int PARTICLE_POOL_LIMIT = 5;

  DynamicPoolSO* dynamicPoolSO = nullptr;
  engine::Transform* poolHolder = nullptr;  // parent of effects whose request names none

  // Places an effect of the template at the world position and plays it from the start
  // (every particle system of the effect). A null template is ignored.
  void SpawnParticles(ParticleEffect particleTemplate, engine::Vector3 pos, engine::Transform* parent);
  // Gives every running effect of the template back to the pool.
  void StopParticles(ParticleEffect particleTemplate);
};

}  // namespace driftline
