#include "framework/TapEffectManager.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "framework/TapEffect.h"
#include "primitives/DynamicPoolSO.h"

namespace driftline {

void TapEffectManager::OnTouchDown(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID) {
  (void)touchID;
  if (!isNewInteraction || poolSO == nullptr || tapEffectTemplate == nullptr) return;
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return;
  engine::Vector3 world = camera->ScreenToWorldPoint({touchPosition.x, touchPosition.y, 0});
  TapEffect* effect = poolSO->GetObjectFromPool(*tapEffectTemplate, &transform(), TAP_EFFECT_POOL_LIMIT);
  if (effect == nullptr) return;
  effect->transform().SetPosition(world);
  // Past the limit the pool hands back the oldest effect still in use: it would only show the
  // tail of its old burst, so it starts over at the new spot.
  auto* particles = effect->GetComponent<engine::ParticleSystem>();
  if (particles != nullptr && particles->particleCount() > 0) {
    particles->Stop();
    particles->Clear();
    particles->Play();
  }
}

}  // namespace driftline
