#include "scenery/Backdrop.h"

#include "engine/scene/Transform.h"

namespace driftline {

void Backdrop::Init(engine::Vector2 position) { transform().SetPosition({position.x, position.y, 0}); }

void Backdrop::LateUpdate() {
  engine::Vector3 at = transform().position();
  at.x += movingRate;
  transform().SetPosition(at);
}

}  // namespace driftline
