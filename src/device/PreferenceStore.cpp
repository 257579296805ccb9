/*
 * Keeps typed preferences in a sorted map and mirrors them to an SQLite table through
 * sqlite::KeyedFile. Getters read only the map. Setters change the map first and then call
 * file.Write with the key, because the file takes the entry's current state from BindRow; writing
 * first would save the old value.
 */
#include "device/PreferenceStore.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "device/KeyedFile.h"
#include "engine/runtime/Log.h"

namespace device {
namespace {

using Value = std::variant<std::string, int, float>;

// The value column has no declared type, so SQLite applies no conversion and keeps what was bound:
// the text "007" does not turn into 7. The type column tells how to read it.
constexpr std::string_view SCHEMA =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
constexpr std::string_view UPSERT =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr std::string_view REMOVE = "DELETE FROM preferences WHERE key = ?1";
// ReadRow and ReadValue address these columns by position, 0 to 2, so their order matters.
constexpr std::string_view SELECT_ALL = "SELECT key, type, value FROM preferences";

// These names are stored in the file; changing one would make existing rows unreadable to
// ReadValue.
constexpr std::string_view TYPE_STRING = "string";
constexpr std::string_view TYPE_INT = "int";
constexpr std::string_view TYPE_FLOAT = "float";

// One stored row as a value; nullopt for a type this version does not know.
std::optional<Value> ReadValue(sqlite3_stmt* row) {
  const std::string type = sqlite::ColumnText(row, 1);
  if (type == TYPE_STRING) return Value(sqlite::ColumnText(row, 2));
  if (type == TYPE_INT) {
    const sqlite3_int64 value = sqlite3_column_int64(row, 2);
    constexpr sqlite3_int64 LOW = std::numeric_limits<int>::min();
    constexpr sqlite3_int64 HIGH = std::numeric_limits<int>::max();
    // An out-of-range number is held at the nearest limit instead of wrapping: 3,000,000,000 reads
    // as 2,147,483,647.
    return Value(static_cast<int>(std::clamp(value, LOW, HIGH)));
  }
  if (type == TYPE_FLOAT) {
    // SQLite keeps a NaN as NULL.
    if (sqlite3_column_type(row, 2) == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
    // Each float fits a double exactly, so a value saved by BindRow comes back unchanged.
    return Value(static_cast<float>(sqlite3_column_double(row, 2)));
  }
  return std::nullopt;
}

}  // namespace

struct PreferenceStore::Impl final : sqlite::KeyedRows {
  // Saved on every catch: a flush to disk per save cost more than the game's frames. The
  // promise is that a returned set survives the app crashing, which WAL gives without it;
  // what must survive a power cut as well is flushed by Sync.
  sqlite::KeyedFile file;
  // std::less<> allows lookups by string_view without building a string, and the sorted order is
  // what KeysStartingWith relies on.
  std::map<std::string, Value, std::less<>> entries;

  explicit Impl(std::filesystem::path path)
      : file(std::move(path), {SCHEMA, UPSERT, REMOVE, SELECT_ALL}, sqlite::Durability::AppCrash, "Preferences") {
    // Called in the body, when entries already exists for ReadRow to fill. The file keeps a
    // pointer to this object, so an Impl must stay at its address; the store holds it by
    // unique_ptr, and moving the store does not move it.
    file.Open(*this);
  }

  void ReadRow(sqlite3_stmt* row) override {
    // A row of unknown type is left out of memory, so its key looks absent to the getters.
    if (auto value = ReadValue(row)) entries.insert_or_assign(sqlite::ColumnText(row, 0), std::move(*value));
  }

  bool BindRow(std::string_view key, sqlite3_stmt* statement) override {
    const auto it = entries.find(key);
    // False tells the file that the entry was deleted.
    if (it == entries.end()) return false;
    const Value& value = it->second;
    if (const auto* text = std::get_if<std::string>(&value)) {
      sqlite::BindText(statement, 2, TYPE_STRING);
      sqlite::BindText(statement, 3, *text);
    } else if (const auto* number = std::get_if<int>(&value)) {
      sqlite::BindText(statement, 2, TYPE_INT);
      sqlite3_bind_int64(statement, 3, *number);
    } else {
      sqlite::BindText(statement, 2, TYPE_FLOAT);
      sqlite3_bind_double(statement, 3, std::get<float>(value));
    }
    return true;
  }

  std::vector<std::string> Keys() const override {
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) keys.push_back(key);
    return keys;
  }

  void Set(std::string_view key, Value value) {
    // Replaces the type along with the value: after SetInt on a string key, GetString returns its
    // default. The new value holds in memory even if the write fails.
    entries.insert_or_assign(std::string(key), std::move(value));
    file.Write(key);
  }

  // The record is saved on every catch: a string that replaces a string goes into the kept
  // one, so a steady save allocates nothing here.
  void SetText(std::string_view key, std::string_view text) {
    const auto it = entries.find(key);
    // Null when the key is new or holds a number; Set then handles both cases.
    auto* kept = it != entries.end() ? std::get_if<std::string>(&it->second) : nullptr;
    if (kept == nullptr) {
      Set(key, std::string(text));
      return;
    }
    kept->assign(text);
    file.Write(key);
  }

  void Delete(std::string_view key) {
    if (const auto it = entries.find(key); it != entries.end()) entries.erase(it);
    // Runs even if the key was not in memory, which also covers a row that ReadValue skipped.
    file.Write(key);
  }

  // Gives null both for a missing key and for another type, without converting: a stored float 2.0
  // makes GetInt return its default.
  template <typename T>
  const T* Find(std::string_view key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

PreferenceStore::PreferenceStore(std::filesystem::path databaseFile)
    : impl_(std::make_unique<Impl>(std::move(databaseFile))) {}
// Defaulted here, where Impl is complete, as unique_ptr needs that to delete it. A moved-from
// store has no Impl and may only be destroyed or assigned to.
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* value = impl_->Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const auto* value = impl_->Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* value = impl_->Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) { impl_->SetText(key, value); }
void PreferenceStore::SetInt(std::string_view key, int value) { impl_->Set(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { impl_->Set(key, value); }

bool PreferenceStore::HasKey(std::string_view key) const { return impl_->entries.find(key) != impl_->entries.end(); }

std::vector<std::string> PreferenceStore::KeysStartingWith(std::string_view prefix) const {
  std::vector<std::string> keys;
  const auto& entries = impl_->entries;
  // Keys sharing a prefix lie next to each other in the map. With "a", "car1", "car2" and "d", the
  // prefix "car" starts at "car1" and stops at "d"; an empty prefix returns every key.
  for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.starts_with(prefix); ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

void PreferenceStore::DeleteKey(std::string_view key) { impl_->Delete(key); }

bool PreferenceStore::Sync() { return impl_->file.Sync(); }

// When this is false, getters and setters still work on the map in memory.
bool PreferenceStore::IsPersistent() const { return impl_->file.IsOpen(); }

const std::string& PreferenceStore::SaveError() const { return impl_->file.SaveError(); }

const std::filesystem::path& PreferenceStore::DamagedCopy() const { return impl_->file.DamagedCopy(); }

}  // namespace device
