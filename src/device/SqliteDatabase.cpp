#include "device/SqliteDatabase.h"



namespace device::sqlite {
namespace {

// The first column of the first row of a one-line query, or nothing with the error set.
bool QueryText(sqlite3* db, const char* sql, std::string& result, std::string& error) {
  Statement statement = Prepare(db, sql);
  if (!statement) {
    error = ErrorText(db);
    return false;
  }
  const int rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    error = ErrorText(db);
    return false;
  }
  result = rc == SQLITE_ROW ? ColumnText(statement.get(), 0) : "";
  return true;
}

bool Exec(sqlite3* db, std::string_view sql, std::string& error) {
  const std::string text(sql);
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = ErrorText(db);
  return false;
}

}  // namespace

OpenResult OpenDurable(const std::filesystem::path& file, std::string_view schema, Durability durability) {
  OpenResult result;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);
  if (rc != SQLITE_OK) {
    result.error = ErrorText(raw);
    return result;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), 2000);

  // Checked before anything could write to it, so a damaged file stays untouched.
  std::string check;
  if (!QueryText(db.get(), "PRAGMA quick_check", check, result.error)) {
    result.db = std::move(db);
    return result;
  }
  if (check != "ok") {
    result.error = "damaged database: " + check;
    result.db = std::move(db);
    return result;
  }
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    result.error = "the file is read-only";
    result.db = std::move(db);
    return result;
  }
  // WAL with synchronous FULL: a committed write survives a crash of the app and of the
  // system; where WAL is unavailable the rollback journal with FULL is just as durable.
  // WAL with synchronous NORMAL: a commit is in the log (the operating system holds it)
  // when the write returns, so it survives the app dying; only the flush to disk waits for
  // a checkpoint. Without WAL, NORMAL would not be safe, so FULL stays.
  std::string mode;
  if (!QueryText(db.get(), "PRAGMA journal_mode=WAL", mode, result.error)) {
    result.db = std::move(db);
    return result;
  }
  const bool relaxed = durability == Durability::AppCrash && mode == "wal";
  if (!Exec(db.get(), relaxed ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", result.error) ||
      !Exec(db.get(), schema, result.error)) {
    result.db = std::move(db);
    return result;
  }
  result.db = std::move(db);
  return result;
}

Statement Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                         nullptr) != SQLITE_OK) {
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
                          const std::function<void(sqlite3_stmt*)>& readRow, std::string& error) {
  OpenResult opened = OpenDurable(file, sql.schema, durability);
  KeyedTable table;
  if (opened.error.empty()) {
    table.upsert = Prepare(opened.db.get(), sql.upsert);
    table.remove = Prepare(opened.db.get(), sql.remove);
    if (!table.upsert || !table.remove) opened.error = ErrorText(opened.db.get());
  }
  if (opened.db) {
    if (Statement select = Prepare(opened.db.get(), sql.selectAll)) {
      while (sqlite3_step(select.get()) == SQLITE_ROW) readRow(select.get());
    }
  }
  error = std::move(opened.error);
  if (!error.empty()) return KeyedTable{};
  table.db = std::move(opened.db);
  return table;
}

}  // namespace device::sqlite
