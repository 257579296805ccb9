#include "device/KeyedFile.h"

#include <fmt/format.h>

#include <cstring>
#include <system_error>

#include "engine/runtime/Log.h"

namespace device::sqlite {
namespace {

// SQLite's words and, where a system call failed, the system's (such as "File too large").
std::string FailureText(sqlite3* db) {
  std::string text = ErrorText(db);
  if (db == nullptr) return text;
  // The system's error is kept from the last call that failed, so only name it for these.
  const int kind = sqlite3_extended_errcode(db) & 0xff;
  const int system = sqlite3_system_errno(db);
  if (system != 0 && (kind == SQLITE_IOERR || kind == SQLITE_FULL || kind == SQLITE_CANTOPEN)) {
    text += fmt::format(" ({})", std::strerror(system));
  }
  return text;
}

}  // namespace

KeyedFile::KeyedFile(std::filesystem::path file, KeyedTableSql sql, Durability durability, std::string_view label)
    : file_(std::move(file)), sql_(sql), durability_(durability), label_(label) {}

void KeyedFile::Open(KeyedRows& rows) {
  rows_ = &rows;
  std::error_code ignored;
  const bool fileExisted = std::filesystem::is_regular_file(file_, ignored);
  OpenStatus status;
  table_ = OpenKeyedTable(
      file_, sql_, durability_, [&rows](sqlite3_stmt* row) { rows.ReadRow(row); }, status);
  if (status.error.empty()) {
    mayOpenLater_ = true;
    return;
  }
  if (status.damaged) {
    StartFresh(status.error);
    return;
  }
  // Writes wait for the file only where that loses nothing: a file that gave no entries
  // at all stays as it is for the run.
  mayOpenLater_ = !fileExisted || status.rowsRead > 0;
  SetError(status.error);
}

bool KeyedFile::Write(std::string_view key) {
  // The steady path allocates nothing: the record is saved on every catch.
  if (table_.db && unsaved_.empty()) {
    const int rc = StepKey(key);
    if (rc == SQLITE_DONE) {
      Succeeded();
      return true;
    }
    unsaved_.emplace(key);
    return Failed(rc);
  }
  if (unsaved_.find(key) == unsaved_.end()) unsaved_.emplace(key);
  return Flush();
}

// Memory already holds every entry, so the rows of a late open are not read again.
bool KeyedFile::TryOpen() {
  OpenStatus status;
  table_ = OpenKeyedTable(
      file_, sql_, durability_, [](sqlite3_stmt*) {}, status);
  if (status.error.empty()) return true;
  SetError(status.error);
  return false;
}

bool KeyedFile::StartFresh(const std::string& reason) {
  table_ = KeyedTable{};
  std::string error;
  std::filesystem::path aside = SetDamagedAside(file_, error);
  if (aside.empty()) {
    mayOpenLater_ = false;
    SetError(fmt::format("damaged ({}), and {}", reason, error));
    return false;
  }
  damagedCopy_ = aside;
  engine::Log::Error(fmt::format("{} in {} were damaged ({}); the file is kept as {} and a fresh one is started",
                                 label_, file_.string(), reason, aside.string()));
  mayOpenLater_ = true;
  for (std::string& key : rows_->Keys()) unsaved_.insert(std::move(key));
  // A fresh file that fails again is not set aside again in a loop.
  if (!TryOpen()) {
    mayOpenLater_ = false;
    return false;
  }
  return Flush();
}

bool KeyedFile::Flush() {
  if (!table_.db && !(mayOpenLater_ && TryOpen())) return false;
  while (!unsaved_.empty()) {
    const auto first = unsaved_.begin();
    const int rc = StepKey(*first);
    if (rc != SQLITE_DONE) return Failed(rc);
    unsaved_.erase(first);
  }
  Succeeded();
  return true;
}

int KeyedFile::StepKey(std::string_view key) {
  sqlite3_stmt* statement = rows_->BindRow(key, table_.upsert.get()) ? table_.upsert.get() : table_.remove.get();
  BindText(statement, 1, key);
  const int rc = sqlite3_step(statement);
  // Read before the reset, which clears the system's error.
  if (rc != SQLITE_DONE) failure_ = FailureText(table_.db.get());
  if (rc == SQLITE_DONE && table_.relaxed) unsynced_ = true;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}

bool KeyedFile::Failed(int rc) {
  const std::string reason = std::move(failure_);
  if (IsDamage(rc) && damagedCopy_.empty()) {
    CloseWithoutCheckpoint(table_.db);
    return StartFresh(reason);
  }
  SetError(reason);
  return false;
}

bool KeyedFile::Sync() {
  if (!unsaved_.empty() && !Flush()) return false;
  if (!table_.db) return false;
  if (!unsynced_) return true;
  // Every commit is whole in the log already; once the log is on disk, so are they. A
  // checkpoint would flush the file as well, and the log's next header: three waits for one.
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(table_.db.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
      log == nullptr || log->pMethods == nullptr) {
    SetError("the log of the file cannot be reached to flush it");
    return false;
  }
  if (const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK) {
    SetError(fmt::format("the log could not be flushed to disk ({})", sqlite3_errstr(rc)));
    return false;
  }
  unsynced_ = false;
  Succeeded();
  return true;
}

void KeyedFile::Succeeded() {
  if (saveError_.empty()) return;
  engine::Log::Info(fmt::format("{} in {} are saved again", label_, file_.string()));
  saveError_.clear();
}

void KeyedFile::SetError(const std::string& reason) {
  if (reason == saveError_) return;
  saveError_ = reason;
  engine::Log::Error(fmt::format(
      "{} in {} could not be saved ({}); they are kept in memory and saved as soon as the file can be written", label_,
      file_.string(), reason));
}

}  // namespace device::sqlite
