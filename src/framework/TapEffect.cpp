/*
 * Ends a finished tap burst: each frame it polls the particle system, then returns the object to
 * its pool or, without one, deactivates it.
 */
#include "framework/TapEffect.h"

#include "engine/render/ParticleSystem.h"
#include "primitives/DynamicPoolSO.h"

namespace driftline {

void TapEffect::Start() {
  ps = GetComponent<engine::ParticleSystem>();
  if (ps == nullptr) ps = GetComponentInChildren<engine::ParticleSystem>(true);
}

void TapEffect::Update() {
  if (ps == nullptr || ps->IsAlive()) return;
  if (poolSO != nullptr) {
    poolSO->ReturnObjectToPool(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace driftline
