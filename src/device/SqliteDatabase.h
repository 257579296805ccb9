#pragma once
// Shared by the SQLite-backed device stores; include only from their .cpp files.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace device::sqlite {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

struct OpenResult {
  Database db;  // set when usable, and also after a failed check so rows can be salvaged
  std::string error;  // empty on success
  bool damaged = false;  // the file is not a sound database (as opposed to unreachable or read-only)
  bool relaxed = false;  // commits reach the disk at checkpoints only (WAL, synchronous NORMAL)
};

// The write-ahead log is checkpointed (and so flushed to disk) at the latest after this many
// pages (2 MB). A checkpoint waits on the disk three times, which cost more than the game's
// frames when it came every few saves of a record of some pages; callers that need their
// writes on disk sooner ask for it (KeyedFile::Sync).
constexpr int WAL_AUTOCHECKPOINT_PAGES = 512;
// A log that grew past its checkpoint size (a checkpoint held up by a reader) is cut back to
// this. It is above that size, so a steady log is reused in place: cutting it after every
// checkpoint made each one wait on the disk once more, the longest of its waits.
constexpr int JOURNAL_SIZE_LIMIT_BYTES = (WAL_AUTOCHECKPOINT_PAGES + 32) * (4096 + 24);

// SQLITE_CORRUPT or SQLITE_NOTADB, extended codes included.
inline bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// How far a committed write must survive.
enum class Durability {
  AppCrash,  // a crash or kill of the app; a power cut may lose the last commits
  PowerLoss,  // a crash of the whole system too (one flush to disk per commit)
};

// Opens (or creates) the file for durable small writes: checks it is a sound database,
// then WAL journal (kept small), the synchronous level for the durability and the schema. A
// file that fails the check is left exactly as it was, also when its connection closes.
OpenResult OpenDurable(const std::filesystem::path& file, std::string_view schema,
                       Durability durability = Durability::PowerLoss);

Statement Prepare(sqlite3* db, std::string_view sql);

// A table of named entries: its connection and its two writing statements.
struct KeyedTable {
  Database db;  // null when the file could not be used: the caller keeps entries in memory
  Statement upsert;
  Statement remove;
  bool relaxed = false;  // as OpenResult::relaxed
};
struct KeyedTableSql {
  std::string_view schema, upsert, remove, selectAll;
};

struct OpenStatus {
  std::string error;  // empty on success
  bool damaged = false;
  int rowsRead = 0;
};

// Opens the file for durable writes, prepares the statements and hands every row to
// `readRow`, also from a file that failed its check (read-only where it cannot be written),
// so what can be read is kept. On failure `status` says why and the table has no connection.
KeyedTable OpenKeyedTable(const std::filesystem::path& file, const KeyedTableSql& sql, Durability durability,
                          const std::function<void(sqlite3_stmt*)>& readRow, OpenStatus& status);

// Closes the connection without a checkpoint, so nothing more is written to a damaged file.
void CloseWithoutCheckpoint(Database& db);

// Moves a damaged file and its -wal and -shm aside as <file>.damaged-<UTC time>[-wal|-shm],
// never deleting them. Returns the new name of the file, or empty with `error` set.
std::filesystem::path SetDamagedAside(const std::filesystem::path& file, std::string& error);

// Runs a statement that was bound by the caller, then resets it and clears its bindings.
// Returns the SQLite result code of the step.
int StepOnce(sqlite3_stmt* statement);

// The text of column i (which may hold NUL bytes).
std::string ColumnText(sqlite3_stmt* statement, int column);

inline void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC: the caller's text outlives the step, and StepOnce clears the binding.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

inline std::string ErrorText(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

}  // namespace device::sqlite
