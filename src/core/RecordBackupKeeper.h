#pragma once
#include "engine/scene/Component.h"

namespace driftline {

class PlayerPrefSO;

// Backs the progression record up on every pause and every ten minutes of play, once the
// profile has been loaded (a record not yet read must not push a real copy out).
class RecordBackupKeeper : public engine::ComponentOf<RecordBackupKeeper> {
 public:
  static constexpr double BACKUP_EVERY_SECONDS = 600;

  PlayerPrefSO* playerPrefSO = nullptr;

  // The profile is loaded: copies may be written from now on.
  void Begin();

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine EveryTenMinutes();

  bool begun_ = false;
  engine::RoutineHandle routine_;
};

}  // namespace driftline
