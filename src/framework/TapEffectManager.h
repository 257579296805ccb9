#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace driftline {

class DynamicPoolSO;
class TapEffect;

// Drops a pooled tap effect where a new touch lands (pointer-down with the new-touch flag).
class TapEffectManager : public engine::ComponentOf<TapEffectManager> {
 public:
  static constexpr int TAP_EFFECT_POOL_LIMIT = 50;

  DynamicPoolSO* poolSO = nullptr;
  const TapEffect* tapEffectTemplate = nullptr;

  // Handler of the pointer-down channel. Moving fingers (isNewInteraction false) show nothing;
  // without a main camera there is no world position and nothing is shown.
  void OnTouchDown(engine::Vector2 touchPosition, bool isNewInteraction, std::int32_t touchID);
};

}  // namespace driftline
