#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The player's key-value preferences (string, int and float entries) in a SQLite file.
// Every set is committed in its own transaction before it returns, so it survives a crash.
// A damaged file is moved aside (never deleted) and a fresh one holds what could be read of
// it. When the file cannot be written the store keeps its entries in memory, logs why and
// writes them with the next set that can; an existing file that cannot be read at all is
// never overwritten then. Entries are read once when the store opens, so keep one instance
// per file and share it.
class PreferenceStore {
 public:
  explicit PreferenceStore(std::filesystem::path databaseFile);
  ~PreferenceStore();
  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;

  // A getter of the wrong type for the entry returns the default.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;  // of any type
  // Keys of any type that begin with prefix, in byte order.
  std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
  void DeleteKey(std::string_view key);

  // Every entry set so far survives a power cut once this returns true; a set alone survives
  // a crash of the app but waits for a checkpoint or a sync to reach the disk. Cheap when nothing was
  // set since. False when the file cannot be written (see SaveError) or the store runs in
  // memory.
  bool Sync();

  static constexpr const char* FILE_NAME = "preferences.db";

  // False when the store runs in memory only (the file could not be used).
  bool IsPersistent() const;
  // Why the file lacks some entries; empty while every entry is saved.
  const std::string& SaveError() const;
  // Where a damaged file was moved during this run; empty when none was.
  const std::filesystem::path& DamagedCopy() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace device
