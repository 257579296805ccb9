#include "SqliteDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace driftline::server {

namespace {

constexpr int BUSY_TIMEOUT_MS = 10'000;
// Frames in the log after which the writer copies it into the database and starts it anew.
constexpr int LOG_RESTART_FRAMES = 4096;
// A reader that holds an old snapshot longer than this keeps the log for the next turn.
constexpr int LOG_RESTART_WAIT_MS = 5;

// "$7" in the shared SQL is SQLite's "?7".
std::string SqliteParameters(std::string_view sql) {
  std::string out(sql);
  for (char& c : out) {
    if (c == '$') c = '?';
  }
  return out;
}

class SqliteConnection : public SqlConnection {
 public:
  SqliteConnection(const std::string& path, int flags) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StorageError(fmt::format("cannot open the SQLite database {}: {}", path, reason));
    }
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(db_, 1);
  }

  ~SqliteConnection() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqlRows Run(std::string_view sql, std::initializer_list<SqlValue> params) override {
    sqlite3_stmt* statement = Prepare(sql);
    int index = 1;
    for (const SqlValue& value : params) Bind(statement, index++, value);
    SqlRows result;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      int columns = sqlite3_column_count(statement);
      auto& row = result.rows.emplace_back();
      row.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.emplace_back();
        } else {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) Fail("a statement failed");
    return result;
  }

  void BeginWrite() override { Run("BEGIN IMMEDIATE", {}); }
  void Commit() override { Run("COMMIT", {}); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) Run("ROLLBACK", {});
  }
  bool IsUsable() const override { return true; }

  // Under a steady stream of commits the checkpoints beside them never see a still log, so
  // it is never started anew: it grows without end and every commit's sync pays for the
  // growth. The writer itself restarts it between its transactions.
  void WatchLog() {
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
          static_cast<SqliteConnection*>(self)->logFrames_ = frames;
          return SQLITE_OK;
        },
        this);
  }

  void Upkeep() override {
    if (logFrames_ < restartAt_) return;
    sqlite3_busy_timeout(db_, LOG_RESTART_WAIT_MS);
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // A reader still on the log: not again before the log has grown as much once more, so
    // a long reader does not make every commit wait.
    restartAt_ = rc == SQLITE_OK ? LOG_RESTART_FRAMES : logFrames_ + LOG_RESTART_FRAMES;
    if (rc == SQLITE_OK) logFrames_ = 0;
  }

  // Runs a statement whose result is one text (a pragma) and returns it.
  std::string Pragma(std::string_view sql) {
    SqlRows rows = Run(sql, {});
    return rows.empty() ? std::string() : rows.Text(0, 0);
  }

 private:
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    std::string text = SqliteParameters(sql);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
      Fail("a statement cannot be prepared");
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<int64_t>(value)) {
      rc = sqlite3_bind_int64(statement, index, std::get<int64_t>(value));
    } else if (std::holds_alternative<std::string_view>(value)) {
      std::string_view text = std::get<std::string_view>(value);
      rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(statement, index);
    }
    if (rc != SQLITE_OK) Fail("a parameter cannot be bound");
  }

  [[noreturn]] void Fail(std::string_view what) const {
    throw StorageError(fmt::format("SQLite: {}: {}", what, sqlite3_errmsg(db_)));
  }

  sqlite3* db_ = nullptr;
  int logFrames_ = 0;
  int restartAt_ = LOG_RESTART_FRAMES;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw std::invalid_argument("sqlite: needs a file path (sqlite:PATH)");
  struct stat info {};
  if (stat(path_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) throw StorageError(fmt::format("the database {} is not a regular file", path_));
    if (info.st_size > 0) RefuseDamagedFile();
  }
  SqliteConnection first(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (first.Pragma("PRAGMA journal_mode=WAL") != "wal") {
    throw StorageError(fmt::format("the database {} cannot use a write-ahead log", path_));
  }
}

// Only read: a damaged file is looked at, never written.
void SqliteDatabase::RefuseDamagedFile() const {
  std::string verdict;
  bool ours = true;
  try {
    SqliteConnection look(path_, SQLITE_OPEN_READWRITE);
    verdict = look.Pragma("PRAGMA quick_check");
    if (verdict == "ok") {
      SqlRows tables = look.Run("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", {});
      ours = tables.empty();
      for (const auto& row : tables.rows) ours = ours || row.at(0) == "server_schema";
    }
  } catch (const StorageError& error) {
    verdict = error.what();
  }
  if (verdict != "ok") {
    throw StorageError(
        fmt::format("the database {} is damaged ({}); it was left as it is: restore it from a backup or move it away",
                    path_, verdict));
  }
  if (!ours) {
    throw StorageError(fmt::format("the database {} holds the tables of another program; it was left as it is", path_));
  }
}

SqliteDatabase::~SqliteDatabase() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
}

std::unique_ptr<SqlConnection> SqliteDatabase::ConnectWriter() {
  auto connection = std::make_unique<SqliteConnection>(path_, SQLITE_OPEN_READWRITE);
  connection->Pragma("PRAGMA synchronous=FULL");
  connection->Pragma("PRAGMA wal_autocheckpoint=0");
  connection->WatchLog();
  std::lock_guard lock(mutex_);
  if (!checkpointer_.joinable()) checkpointer_ = std::thread([this] { Checkpoint(); });
  return connection;
}

// Copies the log into the database beside the commits; readers and writers go on meanwhile.
void SqliteDatabase::Checkpoint() {
  constexpr auto EVERY = std::chrono::milliseconds(100);
  std::unique_ptr<SqliteConnection> connection;
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, EVERY, [&] { return stopping_; })) {
    lock.unlock();
    try {
      if (!connection) connection = std::make_unique<SqliteConnection>(path_, SQLITE_OPEN_READWRITE);
      connection->Pragma("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const StorageError&) {
      connection.reset();  // tried again at the next turn
    }
    lock.lock();
  }
}

std::unique_ptr<SqlConnection> SqliteDatabase::Connect() {
  auto connection = std::make_unique<SqliteConnection>(path_, SQLITE_OPEN_READWRITE);
  connection->Pragma("PRAGMA synchronous=FULL");
  // A log that grew while readers kept a checkpoint from finishing is cut back after it.
  connection->Pragma("PRAGMA journal_size_limit=67108864");
  return connection;
}

}  // namespace driftline::server
