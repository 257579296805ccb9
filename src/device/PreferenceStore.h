#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The player's key-value preferences (string, int and float entries) in a SQLite file.
// Every set is committed in its own transaction before it returns, so it survives a crash.
// If the file cannot be opened or is damaged, the error is logged and the store keeps its
// entries in memory for the run; the file itself is never deleted or overwritten then.
// Entries are read once when the store opens, so keep one instance per file and share it.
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

  // False when the store runs in memory only (the file could not be used).
  bool IsPersistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace device
