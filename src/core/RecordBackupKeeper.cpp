#include "core/RecordBackupKeeper.h"

#include "core/PlayerPrefSO.h"

namespace driftline {

void RecordBackupKeeper::Begin() {
  begun_ = true;
  StopRoutine(routine_);
  routine_ = StartRoutine(EveryTenMinutes());
}

void RecordBackupKeeper::OnApplicationPause(bool paused) {
  if (paused && begun_) playerPrefSO->BackUpUser();
}

// Play time, not game time: a slowed or stopped game clock still backs up.
engine::Routine RecordBackupKeeper::EveryTenMinutes() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{BACKUP_EVERY_SECONDS};
    playerPrefSO->BackUpUser();
  }
}

}  // namespace driftline
