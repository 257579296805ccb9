#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace driftline {

class BackdropSpawner;

// One piece of drifting scenery (a cloud, a wave). It moves along x by movingRate every
// frame, after all other per-frame work: a rate per frame, not per second, so the scenery
// drifts with the frames the game runs. Its conveyor counts the frames once for all its
// pieces; a piece puts the moves of the frames it was live for into the transform when it is
// drawn or its position asked for, one by one as the frames would have made them, so a frame
// drawn late shows the piece where it belongs. Like any component it moves from the frame it
// starts in: a new copy not in the frame it was made in. A piece switched off keeps the moves
// it had not shown; Init places it anew.
class Backdrop : public engine::ComponentOf<Backdrop> {
 public:
  // World units per frame; the sign gives the direction. Set per template.
  float movingRate = 0;
  // Whose frames move the piece: set by the spawner that lays it. Without one it stays put.
  const BackdropSpawner* conveyor = nullptr;

  // Places the piece at (x, y) with z 0.
  void Init(engine::Vector2 position);
  // Its world position after the frames that have passed.
  engine::Vector3 Position();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnWillRender() override { Move(); }

 private:
  std::int64_t FramesNow() const;
  std::int64_t PendingMoves() const;
  void Move();

  bool started_ = false;
  bool counting_ = false;  // started and live: the conveyor's frames move it
  std::int64_t countFrom_ = 0;  // the conveyor's count when its moves were last put in or counting began
  std::int64_t banked_ = 0;  // moves of live frames before it was switched off, not shown yet
};

}  // namespace driftline
