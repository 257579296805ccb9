#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace device {

// Secrets (the access token and its expiry) encrypted at rest with XChaCha20-Poly1305.
// The key lives in <folder>/credentials.key (mode 0600, made on first write), the
// entries in <folder>/credentials.db. Each entry is bound to its name, so it cannot be
// moved to another one. A secret is never logged or written in the clear.
// A damaged credentials.db is moved aside like a damaged preference file; entries that cannot
// be written wait in memory (still encrypted) for the next write that can.
// Entries are read once when the store opens, so keep one instance per folder and share it.
class CredentialStore {
 public:
  explicit CredentialStore(std::filesystem::path folder);
  ~CredentialStore();
  CredentialStore(CredentialStore&&) noexcept;
  CredentialStore& operator=(CredentialStore&&) noexcept;

  // Absent when there is no entry; also absent, with a warning naming the key, when the
  // entry cannot be read (wrong or missing key file, damaged entry).
  std::optional<std::string> Get(std::string_view key) const;
  void Set(std::string_view key, std::string_view secret);
  void Delete(std::string_view key);
  bool Has(std::string_view key) const;  // an entry that reads

  // As for the preference store: why the file lacks entries (empty while it holds them all),
  // and where a damaged file was moved during this run.
  const std::string& SaveError() const;
  const std::filesystem::path& DamagedCopy() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace device
