#pragma once
#include <memory>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Database.h"

namespace driftline::server {

// SQLite in WAL mode with full synchronisation: a commit that returned survives a crash of
// the process and of the machine.
class SqliteDatabase : public Database {
 public:
  // Refuses (StorageError) a file that is damaged or is not a database of this server, and
  // leaves it exactly as it was; a missing file is created.
  explicit SqliteDatabase(std::string path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  std::unique_ptr<SqlConnection> Connect() override;
  // Leaves checkpoints to a thread of their own, so a commit never waits for one.
  std::unique_ptr<SqlConnection> ConnectWriter() override;
  std::string_view EngineName() const override { return "sqlite"; }
  std::string_view IdentityColumn() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
  std::string_view SchemaLock() const override { return ""; }
  size_t WriteLanes() const override { return 1; }

 private:
  void RefuseDamagedFile() const;
  void Checkpoint();

  std::string path_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

}  // namespace driftline::server
