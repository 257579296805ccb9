#include "device/SqliteDatabase.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

using device::sqlite::Durability;

int SynchronousLevel(sqlite3* db) {
  device::sqlite::Statement query = device::sqlite::Prepare(db, "PRAGMA synchronous");
  EXPECT_EQ(SQLITE_ROW, sqlite3_step(query.get()));
  return sqlite3_column_int(query.get(), 0);
}

// Preferences flush at checkpoints only (NORMAL, 1); the credential store and every other
// caller keep a flush per commit (FULL, 2). Both keep the write-ahead log.
TEST(SqliteDatabaseTest, DurabilityPicksTheSynchronousLevel) {
  struct Case {
    Durability durability;
    int level;
  };
  for (const Case& c : {Case{Durability::AppCrash, 1}, Case{Durability::PowerLoss, 2}}) {
    testsupport::TempDir dir;
    device::sqlite::OpenResult opened = device::sqlite::OpenDurable(dir.Path() / "store.db", "CREATE TABLE t (x)",
                                                                    c.durability);
    ASSERT_TRUE(opened.error.empty()) << opened.error;
    EXPECT_EQ(c.level, SynchronousLevel(opened.db.get()));
    device::sqlite::Statement mode = device::sqlite::Prepare(opened.db.get(), "PRAGMA journal_mode");
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(mode.get()));
    EXPECT_EQ("wal", device::sqlite::ColumnText(mode.get(), 0));
  }
}

}  // namespace
