/*
 * Turns the conveyor's frame count into movement only when a position is needed: live frames are
 * counted or banked, and Move pays them out into the transform.
 */
#include "scenery/Backdrop.h"

#include "engine/scene/Transform.h"
#include "scenery/BackdropSpawner.h"

namespace driftline {

void Backdrop::Init(engine::Vector2 position) {
  banked_ = 0;
  // FramesNow reads the conveyor, so it must be set before Init.
  countFrom_ = FramesNow();
  transform().SetPosition({position.x, position.y, 0});
}

engine::Vector3 Backdrop::Position() {
  Move();
  return transform().position();
}

void Backdrop::Start() {
  started_ = true;
  counting_ = true;
  countFrom_ = FramesNow();
}

void Backdrop::OnEnable() {
  if (!started_) return;  // counting begins at Start
  counting_ = true;
  countFrom_ = FramesNow();
}

void Backdrop::OnDisable() {
  if (!counting_) return;
  // Counting from 100 and switched off at 130, the piece banks 30 moves; OnEnable restarts the
  // count, so idle frames add none.
  banked_ += FramesNow() - countFrom_;
  counting_ = false;
}

std::int64_t Backdrop::FramesNow() const { return conveyor != nullptr ? conveyor->PieceFrames() : 0; }

std::int64_t Backdrop::PendingMoves() const { return banked_ + (counting_ ? FramesNow() - countFrom_ : 0); }

// Step by step, as the frames moved it: the same sums, to the last bit.
void Backdrop::Move() {
  std::int64_t moves = PendingMoves();
  if (moves <= 0) return;
  for (; moves > 0; --moves) {
    engine::Vector3 at = transform().position();
    at.x += movingRate;
    transform().SetPosition(at);
  }
  banked_ = 0;
  countFrom_ = FramesNow();
}

}  // namespace driftline
