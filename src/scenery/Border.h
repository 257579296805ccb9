#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "scenery/BorderType.h"

namespace driftline {

// An invisible physics wall just outside one edge of the visible area, sized from the main
// camera when the component starts, so bodies thrown about on screen stay in view. Needs a
// BoxCollider2D on its object. The width follows the design aspect ratio, not the device's.
class Border : public engine::ComponentOf<Border> {
 public:
  BorderType borderType = BorderType::Top;
  float inset = 0;  // world units the wall stands inside its edge
  // The portrait design resolution.
  const std::int32_t widthSize = 1242;
  const std::int32_t heightSize = 2688;

 protected:
  void Start() override;
};

}  // namespace driftline
