/*
 * Puts off filling a pool until initManagersEvent is raised, by subscribing a callback that makes
 * the FillPool call.
 */
#include "game/PoolFilling.h"

#include "game/Assets.h"
#include "primitives/Listen.h"

namespace driftline {

void FillPoolAtLoad(engine::GameObject& listener, Assets& assets, const engine::GameObject& templateObject,
                    engine::Transform* parent, int countLimitation, int count) {
  DynamicPoolSO* pools = &assets.dynamicPoolSO;
  // Only the address is kept, so the template must outlive the event.
  const engine::GameObject* filled = &templateObject;
  Listen(listener, assets.channels.initManagersEvent,
         [pools, filled, parent, countLimitation, count] { pools->FillPool(*filled, parent, countLimitation, count); });
}

}  // namespace driftline
