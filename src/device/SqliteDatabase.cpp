#include "device/SqliteDatabase.h"

#include <fmt/format.h>

#include <cctype>
#include <system_error>

#include "device/AtomicFile.h"
#include "device/BackupFolder.h"
#include "engine/runtime/Clock.h"

namespace device::sqlite {
namespace {

// The failure of the last call on the connection, into `result`.
void Fail(sqlite3* db, OpenResult& result) {
  result.error = ErrorText(db);
  result.damaged = db != nullptr && IsDamage(sqlite3_extended_errcode(db));
}

// The first column of the first row of a one-line query, or nothing with the error set.
bool QueryText(sqlite3* db, const char* sql, std::string& text, OpenResult& result) {
  Statement statement = Prepare(db, sql);
  if (!statement) {
    Fail(db, result);
    return false;
  }
  const int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Fail(db, result);
    return false;
  }
  text = rc == SQLITE_ROW ? ColumnText(statement.get(), 0) : "";
  return true;
}

bool Exec(sqlite3* db, std::string_view sql, OpenResult& result) {
  const std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Fail(db, result);
  return false;
}

Database OpenConnection(const std::string& name, int flags, int& rc) {
  sqlite3* raw = nullptr;
  rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Database db(raw);
  if (raw != nullptr) {
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
  }
  return db;
}

// The file after a failed check: its connection must not write to it, not even at close.
OpenResult Rejected(Database db, OpenResult result) {
  CloseWithoutCheckpoint(db);
  result.db = std::move(db);
  return result;
}

// The settings that keep a sound file durable and its log small.
bool Configure(sqlite3* db, std::string_view schema, Durability durability, OpenResult& result) {
  // WAL with synchronous FULL: a committed write survives a crash of the app and of the
  // system; where WAL is unavailable the rollback journal with FULL is just as durable.
  // WAL with synchronous NORMAL: a commit is in the log (the operating system holds it)
  // when the write returns, so it survives the app dying; only the flush to disk waits for
  // a checkpoint. Without WAL, NORMAL would not be safe, so FULL stays.
  std::string mode;
  if (!QueryText(db, "PRAGMA journal_mode=WAL", mode, result)) return false;
  const bool relaxed = durability == Durability::AppCrash && mode == "wal";
  result.relaxed = relaxed;
  // Without a limit the log grows to a thousand pages before a checkpoint and stays that size.
  const std::string walLimits = fmt::format("PRAGMA wal_autocheckpoint={}; PRAGMA journal_size_limit={}",
                                            WAL_AUTOCHECKPOINT_PAGES, JOURNAL_SIZE_LIMIT_BYTES);
  return Exec(db, walLimits, result) &&
         Exec(db, relaxed ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", result) &&
         Exec(db, schema, result);
}

// file:/a%20b?immutable=1: read as it is, without the -shm that a read-only folder cannot hold.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(file).string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", c);
    }
  }
  return uri + "?immutable=1";
}

// Whatever rows a file that cannot be written still gives, read without changing it.
void ReadRowsReadOnly(const std::filesystem::path& file, std::string_view selectAll,
                      const std::function<void(sqlite3_stmt*)>& readRow, OpenStatus& status) {
  int rc = SQLITE_OK;
  Database db = OpenConnection(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
  if (rc != SQLITE_OK) return;
  CloseWithoutCheckpoint(db);
  if (Statement select = Prepare(db.get(), selectAll)) {
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
      readRow(select.get());
      ++status.rowsRead;
    }
  }
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

OpenResult OpenDurable(const std::filesystem::path& file, std::string_view schema, Durability durability) {
  IgnoreFileSizeLimitSignal();
  OpenResult result;
  int rc = SQLITE_OK;
  Database db = OpenConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
  if (rc != SQLITE_OK) {
    Fail(db.get(), result);
    return result;
  }
  // Checked before anything could write to it, so a damaged file stays untouched.
  std::string check;
  if (!QueryText(db.get(), "PRAGMA quick_check", check, result)) return Rejected(std::move(db), std::move(result));
  if (check != "ok") {
    result.error = "damaged database: " + check;
    result.damaged = true;
    return Rejected(std::move(db), std::move(result));
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    result.error = "the file is read-only";
    return Rejected(std::move(db), std::move(result));
  }
  if (!Configure(db.get(), schema, durability, result)) return Rejected(std::move(db), std::move(result));
  result.db = std::move(db);
  return result;
}

Statement Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  return Statement(raw);
}

int StepOnce(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

KeyedTable OpenKeyedTable(const std::filesystem::path& file, const KeyedTableSql& sql, Durability durability,
                          const std::function<void(sqlite3_stmt*)>& readRow, OpenStatus& status) {
  OpenResult opened = OpenDurable(file, sql.schema, durability);
  KeyedTable table;
  if (opened.error.empty()) {
    table.upsert = Prepare(opened.db.get(), sql.upsert);
    table.remove = Prepare(opened.db.get(), sql.remove);
    if (!table.upsert || !table.remove) Fail(opened.db.get(), opened);
  }
  if (opened.db) {
    if (Statement select = Prepare(opened.db.get(), sql.selectAll)) {
      int rc = SQLITE_OK;
      while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        readRow(select.get());
        ++status.rowsRead;
      }
      if (rc != SQLITE_DONE && opened.error.empty()) Fail(opened.db.get(), opened);
    }
  }
  status.error = std::move(opened.error);
  status.damaged = opened.damaged;
  if (status.error.empty()) {
    table.db = std::move(opened.db);
    table.relaxed = opened.relaxed;
    return table;
  }
  if (opened.db) CloseWithoutCheckpoint(opened.db);
  opened.db.reset();
  if (status.rowsRead == 0 && !status.damaged) ReadRowsReadOnly(file, sql.selectAll, readRow, status);
  return KeyedTable{};
}

void CloseWithoutCheckpoint(Database& db) {
  if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

std::filesystem::path SetDamagedAside(const std::filesystem::path& file, std::string& error) {
  const std::string stem = file.string() + ".damaged-" + BackupFolder::StampOf(engine::Clock::Current().UtcNow());
  std::filesystem::path aside = stem;
  for (int n = 2; Exists(aside) || Exists(aside.string() + "-wal"); ++n) aside = fmt::format("{}-{}", stem, n);
  std::error_code failure;
  std::filesystem::rename(file, aside, failure);
  if (failure) {
    error = fmt::format("cannot move {} aside: {}", file.string(), failure.message());
    return {};
  }
  // A log left behind would be replayed into the fresh file that takes this name.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path companion = file.string() + suffix;
    if (!Exists(companion)) continue;
    std::filesystem::rename(companion, aside.string() + suffix, failure);
    if (failure) {
      error = fmt::format("cannot move {} aside: {}", companion.string(), failure.message());
      return {};
    }
  }
  return aside;
}

}  // namespace device::sqlite
