#include "device/PreferenceStore.h"

#include <map>
#include <variant>

namespace device {

// First version: entries kept in memory only; the SQLite file follows.
struct PreferenceStore::Impl {
  std::map<std::string, std::variant<std::string, int, float>, std::less<>> entries;
};

PreferenceStore::PreferenceStore(std::filesystem::path) : impl_(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

template <typename T>
static const T* Lookup(const PreferenceStore& store, const auto& entries, std::string_view key) {
  (void)store;
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto* value = Lookup<std::string>(*this, impl_->entries, key);
  return value ? *value : std::string(defaultValue);
}
int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const auto* value = Lookup<int>(*this, impl_->entries, key);
  return value ? *value : defaultValue;
}
float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto* value = Lookup<float>(*this, impl_->entries, key);
  return value ? *value : defaultValue;
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  impl_->entries.insert_or_assign(std::string(key), std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int value) {
  impl_->entries.insert_or_assign(std::string(key), value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
  impl_->entries.insert_or_assign(std::string(key), value);
}
bool PreferenceStore::HasKey(std::string_view key) const { return impl_->entries.contains(key); }
void PreferenceStore::DeleteKey(std::string_view key) {
  if (const auto it = impl_->entries.find(key); it != impl_->entries.end()) impl_->entries.erase(it);
}
bool PreferenceStore::IsPersistent() const { return false; }

}  // namespace device
