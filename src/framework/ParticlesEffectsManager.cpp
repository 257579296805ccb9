#include "framework/ParticlesEffectsManager.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "primitives/DynamicPoolSO.h"

namespace driftline {

namespace {

// Every particle system of the effect, its children included, without building a list.
void RestartParticles(engine::GameObject& effect) {
  for (int i = 0; i < effect.componentCount(); ++i) {
    if (auto* ps = dynamic_cast<engine::ParticleSystem*>(effect.GetComponentAt(i))) {
      ps->Stop();
      ps->Clear();
      ps->Play();
    }
  }
  engine::Transform& transform = effect.transform();
  for (int i = 0; i < transform.childCount(); ++i) RestartParticles(transform.GetChild(i)->gameObject());
}

}  // namespace

void ParticlesEffectsManager::SpawnParticles(ParticleEffect particleTemplate, engine::Vector3 pos,
                                             engine::Transform* parent) {
  if (particleTemplate == nullptr || dynamicPoolSO == nullptr) return;
  engine::Transform* holder = parent != nullptr ? parent : poolHolder;
  engine::GameObject* effect = dynamicPoolSO->GetObjectFromPool(*particleTemplate, holder, PARTICLE_POOL_LIMIT);
  if (effect == nullptr) return;
  // An effect taken over at the limit keeps its old parent otherwise, and would vanish with it.
  if (effect->transform().parent() != holder) effect->transform().SetParent(holder, true);
  effect->transform().SetPosition(pos);
  RestartParticles(*effect);
}

void ParticlesEffectsManager::StopParticles(ParticleEffect particleTemplate) {
  if (particleTemplate == nullptr || dynamicPoolSO == nullptr) return;
  dynamicPoolSO->ReturnAllObjectsToPool(*particleTemplate);
}

}  // namespace driftline
