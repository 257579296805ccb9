#pragma once
// Shared by the SQLite-backed device stores; include only from their .cpp files.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "device/SqliteDatabase.h"

namespace device::sqlite {

// What a store keeps in memory, as its file sees it.
class KeyedRows {
 public:
  virtual ~KeyedRows() = default;
  virtual void ReadRow(sqlite3_stmt* row) = 0;
  // Binds the entry's columns from ?2 on; false when the store has no such entry.
  virtual bool BindRow(std::string_view key, sqlite3_stmt* upsert) = 0;
  virtual std::vector<std::string> Keys() const = 0;
};

// The file behind a store whose entries all live in memory. A damaged file is moved aside
// and a fresh one takes its place with every entry that could be read; a write that fails
// (read-only folder, full disk, file-size limit) is logged, kept pending and written again
// with the next change, so the file catches up as soon as it can be written. An existing
// file that could not be read at all is never written during the run.
class KeyedFile {
 public:
  KeyedFile(std::filesystem::path file, KeyedTableSql sql, Durability durability, std::string_view label);

  void Open(KeyedRows& rows);
  // The entry under `key` changed (set, or deleted when the rows have no such entry).
  // True when the file holds every entry.
  bool Write(std::string_view key);
  // Every entry written so far survives a power cut once this returns true (a write alone
  // survives a crash of the app). Cheap when nothing was written since the last sync.
  bool Sync();

  bool IsOpen() const { return table_.db != nullptr; }
  // Why the file lacks entries: empty while it holds them all.
  const std::string& SaveError() const { return saveError_; }
  // Where a damaged file was moved during this run; empty when none was.
  const std::filesystem::path& DamagedCopy() const { return damagedCopy_; }

 private:
  bool TryOpen();
  bool StartFresh(const std::string& reason);
  bool Flush();
  int StepKey(std::string_view key);
  bool Failed(int rc);
  void Succeeded();
  void SetError(const std::string& reason);

  std::filesystem::path file_;
  KeyedTableSql sql_;
  Durability durability_;
  std::string label_;
  KeyedRows* rows_ = nullptr;
  KeyedTable table_;
  std::set<std::string, std::less<>> unsaved_;
  bool mayOpenLater_ = false;
  bool unsynced_ = false;  // committed since the log was last flushed to disk
  std::filesystem::path damagedCopy_;
  std::string saveError_;
  std::string failure_;  // of the last step that failed
};

}  // namespace device::sqlite
