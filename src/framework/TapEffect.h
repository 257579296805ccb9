#pragma once
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace driftline {

class DynamicPoolSO;

// The small particle burst where a finger lands; gives itself back to the pool once its
// particles have died out and nothing is emitted any more.
class TapEffect : public engine::ComponentOf<TapEffect> {
 public:
  DynamicPoolSO* poolSO = nullptr;
  // The particle effect of this object, looked up when the component starts.
  engine::ParticleSystem* ps = nullptr;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace driftline
