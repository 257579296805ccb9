#pragma once
#include "engine/scene/Component.h"

namespace driftline {

class PlayerPrefSO;

// Backs the progression record up on every pause and every ten minutes of play, once the
// profile has been loaded (a record not yet read must not push a real copy out), and puts
// the saves on disk every five minutes of play.
class RecordBackupKeeper : public engine::ComponentOf<RecordBackupKeeper> {
 public:
  static constexpr double BACKUP_EVERY_SECONDS = 600;
  // A save after a catch survives a crash of the app at once, but a power cut only once the
  // store's log is on disk. Flushed every few saves, as before (each checkpoint waits on the
  // disk three times), that was a third of a long run's wall time on a busy disk; flushed on
  // this timer, a power cut in play loses at most five minutes (or the log's 512 pages).
  // Purchases, reborns and pauses are on disk before they are acknowledged.
  static constexpr double SYNC_EVERY_SECONDS = 300;

  PlayerPrefSO* playerPrefSO = nullptr;

  // The profile is loaded: copies may be written from now on.
  void Begin();

 protected:
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine EveryTenMinutes();
  engine::Routine EveryFiveMinutes();

  bool begun_ = false;
  engine::RoutineHandle routine_;
  engine::RoutineHandle syncRoutine_;
};

}  // namespace driftline
