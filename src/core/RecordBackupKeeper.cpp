#include "core/RecordBackupKeeper.h"

#include "core/PlayerPrefSO.h"

namespace driftline {

void RecordBackupKeeper::Begin() {
  begun_ = true;
  StopRoutine(routine_);
  routine_ = StartRoutine(EveryTenMinutes());
  StopRoutine(syncRoutine_);
  syncRoutine_ = StartRoutine(EveryFiveMinutes());
}

void RecordBackupKeeper::OnApplicationPause(bool paused) {
  if (!paused || !begun_) return;
  playerPrefSO->BackUpUser();
  // Whatever was saved on the way to the background goes to disk as well.
  playerPrefSO->SyncSaves();
}

// Play time, not game time: a slowed or stopped game clock still backs up.
engine::Routine RecordBackupKeeper::EveryTenMinutes() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{BACKUP_EVERY_SECONDS};
    playerPrefSO->BackUpUser();
  }
}

engine::Routine RecordBackupKeeper::EveryFiveMinutes() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{SYNC_EVERY_SECONDS};
    playerPrefSO->SyncSaves();
  }
}

}  // namespace driftline
