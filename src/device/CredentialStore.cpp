#include "device/CredentialStore.h"

#include <map>

namespace device {

// First version: entries kept in memory only; encryption at rest follows.
struct CredentialStore::Impl {
  std::map<std::string, std::string, std::less<>> entries;
};

CredentialStore::CredentialStore(std::filesystem::path) : impl_(std::make_unique<Impl>()) {}
CredentialStore::~CredentialStore() = default;
CredentialStore::CredentialStore(CredentialStore&&) noexcept = default;
CredentialStore& CredentialStore::operator=(CredentialStore&&) noexcept = default;

std::optional<std::string> CredentialStore::Get(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  if (it == impl_->entries.end()) return std::nullopt;
  return it->second;
}
void CredentialStore::Set(std::string_view key, std::string_view secret) {
  impl_->entries.insert_or_assign(std::string(key), std::string(secret));
}
void CredentialStore::Delete(std::string_view key) {
  if (const auto it = impl_->entries.find(key); it != impl_->entries.end()) impl_->entries.erase(it);
}
bool CredentialStore::Has(std::string_view key) const { return Get(key).has_value(); }

}  // namespace device
