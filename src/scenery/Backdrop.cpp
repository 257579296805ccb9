#include "scenery/Backdrop.h"

#include "engine/scene/Transform.h"

namespace driftline {

void Backdrop::Init(engine::Vector2 position) {
  pendingMoves_ = 0;
  transform().SetPosition({position.x, position.y, 0});
}

engine::Vector3 Backdrop::Position() {
  Move();
  return transform().position();
}

// Step by step, as the frames moved it: the same sums, to the last bit.
void Backdrop::Move() {
  for (; pendingMoves_ > 0; --pendingMoves_) {
    engine::Vector3 at = transform().position();
    at.x += movingRate;
    transform().SetPosition(at);
  }
}

}  // namespace driftline
