#pragma once
#include "engine/scene/Component.h"

namespace driftline {

class PlayerPrefSO;

// While the player's setting is on: after IDLE_SECONDS of real time without a touch or a key,
// the window draws SAVING_DRAW_RATE frames a second; the next touch brings every frame back at
// once. Only drawing slows: the game's frames, and so its timing and logic, run as before.
class BatterySaver : public engine::ComponentOf<BatterySaver> {
 public:
  static constexpr double IDLE_SECONDS = 15;
  static constexpr int SAVING_DRAW_RATE = 30;

  const PlayerPrefSO* playerPrefSO = nullptr;

  bool IsSaving() const { return saving_; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void SetSaving(bool saving);

  double idleSeconds_ = 0;
  bool saving_ = false;
};

}  // namespace driftline
