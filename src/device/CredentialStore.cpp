/*
 * Keeps named secrets encrypted in a map in memory, with a SQLite table as the copy on disk.
 * Opening the store fills the map from the table; a read then decrypts straight from the map and
 * never goes back to the database. A change alters the map first and then passes just the name to
 * KeyedFile, which calls back into Impl for the row to save, or deletes the row when the map no
 * longer has that name. The key file is loaded on first use: reading never creates it, storing
 * does.
 */
#include "device/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <map>
#include <vector>

#include "device/AtomicFile.h"
#include "device/KeyedFile.h"
#include "engine/runtime/Log.h"

namespace device {
namespace {

using Bytes = std::vector<unsigned char>;
using Key = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES>;

constexpr const char* KEY_FILE = "credentials.key";
constexpr const char* DATABASE_FILE = "credentials.db";

constexpr std::string_view SCHEMA =
    "CREATE TABLE IF NOT EXISTS credentials ("
    "name TEXT PRIMARY KEY NOT NULL, nonce BLOB NOT NULL, ciphertext BLOB NOT NULL)";
constexpr std::string_view UPSERT =
    "INSERT INTO credentials (name, nonce, ciphertext) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (name) DO UPDATE SET nonce = excluded.nonce, ciphertext = excluded.ciphertext";
constexpr std::string_view REMOVE = "DELETE FROM credentials WHERE name = ?1";
constexpr std::string_view SELECT_ALL = "SELECT name, nonce, ciphertext FROM credentials";

// The ciphertext ends with the authentication tag, so it is longer than the secret, and even an
// empty secret gives a ciphertext that is not empty.
struct Entry {
  Bytes nonce;
  Bytes ciphertext;
};

// The static runs sodium_init once per process. It returns 1 when the library was already
// initialised, so that counts as ready too.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// SQLite owns the column's memory and may reuse it at the next step, so the bytes are copied out.
// A NULL or zero-length blob comes back as a null pointer and gives empty Bytes.
Bytes ColumnBlob(sqlite3_stmt* statement, int column) {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return data != nullptr ? Bytes(data, data + size) : Bytes();
}

const unsigned char* AsBytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Missing lets a writer make a key at once; Damaged makes it move the old file away first. Every
// open failure other than ENOENT counts as Damaged, including a link that O_NOFOLLOW refuses.
enum class KeyRead { Ok, Missing, Damaged };

// Reads the key file without following a link; a file others could read is made private.
KeyRead ReadKeyFile(const std::filesystem::path& path, Key& key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Damaged;
  struct stat info {};
  KeyRead result = KeyRead::Damaged;
  // The checks use the open descriptor, so they describe the same file that is then read. The size
  // must match exactly: one byte more or less than the key makes the file Damaged.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == static_cast<off_t>(key.size()) &&
      ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size())) {
    result = KeyRead::Ok;
    // Tests the group and other bits: 0644 leaves 044 and is tightened to 0600, while 0600 leaves
    // 0.
    if ((info.st_mode & 077) != 0) {
      ::fchmod(fd, S_IRUSR | S_IWUSR);
      engine::Log::Warning(fmt::format("{} was readable by other users; it is private again", path.string()));
    }
  }
  ::close(fd);
  return result;
}

// A rename changes the folder, not the file, so the folder needs its own fsync before the new name
// is sure to outlast a power loss.
bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// A fresh key, written to a private temporary file and renamed into place, so a crash
// leaves either no key file or a whole one.
bool WriteNewKeyFile(const std::filesystem::path& folder, const std::filesystem::path& path, Key& key) {
  // The temporary file sits in the same folder because rename is atomic only within one file
  // system. mkstemp writes the final name over the X's, hence the mutable string.
  std::string temporary = (folder / "credentials.key.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  randombytes_buf(key.data(), key.size());
  // The contents are flushed before the rename, so the final name never points at a key that is
  // not yet on disk.
  const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                       ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    // The key is wiped so that nothing gets encrypted with a key that no file holds.
    sodium_memzero(key.data(), key.size());
    return false;
  }
  SyncFolder(folder);
  return true;
}

// Moves a damaged key file aside (never deleting it) so a new key can take its place.
void SetDamagedKeyAside(const std::filesystem::path& path) {
  std::filesystem::path aside = SetDamagedFileAside(path);
  if (!aside.empty())
    engine::Log::Warning(fmt::format("{} is damaged; it was moved to {}", path.string(), aside.string()));
}

}  // namespace

// KeyedFile keeps a pointer to this object as its KeyedRows, so an Impl must stay at one address.
// The unique_ptr in CredentialStore sees to that when a store is moved. The folder is declared
// first because keyPath and file are built from it.
struct CredentialStore::Impl final : sqlite::KeyedRows {
  std::filesystem::path folder;
  std::filesystem::path keyPath;
  sqlite::KeyedFile file;
  std::map<std::string, Entry, std::less<>> entries;
  Key key{};
  bool hasKey = false;

  explicit Impl(std::filesystem::path path)
      : folder(std::move(path)),
        keyPath(folder / KEY_FILE),
        file(folder / DATABASE_FILE, {SCHEMA, UPSERT, REMOVE, SELECT_ALL}, sqlite::Durability::PowerLoss,
             "Credentials") {
    if (!SodiumReady()) engine::Log::Error("libsodium could not be initialised; credentials are unavailable");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Calls ReadRow for the stored rows, so it runs in the body, when the map is constructed and
    // the folder has been made.
    file.Open(*this);
  }

  ~Impl() { sodium_memzero(key.data(), key.size()); }

  void ReadRow(sqlite3_stmt* row) override {
    // Rows are taken as they are; Decrypt checks their sizes when an entry is read.
    entries.insert_or_assign(sqlite::ColumnText(row, 0), Entry{ColumnBlob(row, 1), ColumnBlob(row, 2)});
  }

  // KeyedFile binds the name as parameter 1 and leaves 2 and 3 to this method. Returning false
  // makes it run the DELETE statement instead.
  bool BindRow(std::string_view name, sqlite3_stmt* statement) override {
    const auto it = entries.find(name);
    if (it == entries.end()) return false;
    const Entry& entry = it->second;
    // SQLITE_STATIC means SQLite does not copy the blobs, so the entry must not change until
    // KeyedFile has stepped the statement and cleared its bindings.
    sqlite3_bind_blob64(statement, 2, entry.nonce.data(), entry.nonce.size(), SQLITE_STATIC);
    sqlite3_bind_blob64(statement, 3, entry.ciphertext.data(), entry.ciphertext.size(), SQLITE_STATIC);
    return true;
  }

  // When a damaged database is replaced, KeyedFile marks these names as unsaved and so writes the
  // whole map into the fresh file.
  std::vector<std::string> Keys() const override {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(name);
    return names;
  }

  // The key for reading; a missing key file is not created here.
  bool LoadKey() {
    if (hasKey) return true;
    // A failure is not remembered, so the next read tries the file again.
    hasKey = ReadKeyFile(keyPath, key) == KeyRead::Ok;
    return hasKey;
  }

  // The key for writing, made on first use.
  bool LoadOrCreateKey() {
    if (hasKey) return true;
    const KeyRead read = ReadKeyFile(keyPath, key);
    if (read == KeyRead::Ok) return hasKey = true;
    // Entries encrypted with the old key stay in the map, but fail to decrypt under the new one.
    if (read == KeyRead::Damaged) SetDamagedKeyAside(keyPath);
    hasKey = WriteNewKeyFile(folder, keyPath, key);
    if (!hasKey) engine::Log::Error(fmt::format("The credential key {} could not be created", keyPath.string()));
    return hasKey;
  }

  std::optional<std::string> Decrypt(std::string_view name, const Entry& entry) {
    if (!SodiumReady() || !LoadKey()) {
      engine::Log::Warning(fmt::format("Credential \"{}\" cannot be read: the key file is missing or damaged", name));
      return std::nullopt;
    }
    constexpr size_t TAG = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // The decrypt call takes the nonce without a length, so its size is checked here. A ciphertext
    // shorter than the tag would make the subtraction below wrap around.
    if (entry.nonce.size() != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES || entry.ciphertext.size() < TAG) {
      engine::Log::Warning(fmt::format("Credential \"{}\" cannot be read: the entry is damaged", name));
      return std::nullopt;
    }
    std::string secret(entry.ciphertext.size() - TAG, '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(secret.data()), &length, nullptr,
                                                   entry.ciphertext.data(), entry.ciphertext.size(), AsBytes(name),
                                                   name.size(), entry.nonce.data(), key.data()) != 0) {
      sodium_memzero(secret.data(), secret.size());
      engine::Log::Warning(fmt::format("Credential \"{}\" cannot be read: wrong key or damaged entry", name));
      return std::nullopt;
    }
    secret.resize(static_cast<size_t>(length));
    return secret;
  }

  // Without a key the earlier entry, if there is one, stays as it was.
  void Set(std::string_view name, std::string_view secret) {
    if (!SodiumReady() || !LoadOrCreateKey()) {
      engine::Log::Error(fmt::format("Credential \"{}\" could not be stored: no key", name));
      return;
    }
    Entry entry{Bytes(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES),
                Bytes(secret.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES)};
    // A nonce must not repeat under the same key, so each call draws a new one, even for an
    // unchanged secret.
    randombytes_buf(entry.nonce.data(), entry.nonce.size());
    unsigned long long length = 0;
    // The name goes in as associated data: it is not stored in the ciphertext, but decrypting
    // under another name fails.
    crypto_aead_xchacha20poly1305_ietf_encrypt(entry.ciphertext.data(), &length, AsBytes(secret), secret.size(),
                                               AsBytes(name), name.size(), nullptr, entry.nonce.data(), key.data());
    entry.ciphertext.resize(static_cast<size_t>(length));
    // The map must change before Write, which calls BindRow to fetch this entry.
    entries.insert_or_assign(std::string(name), std::move(entry));
    file.Write(name);
  }

  // Erasing first is what turns the Write into a DELETE, since BindRow then finds nothing. Write
  // also runs for a name the map does not hold.
  void Delete(std::string_view name) {
    if (const auto it = entries.find(name); it != entries.end()) entries.erase(it);
    file.Write(name);
  }
};

CredentialStore::CredentialStore(std::filesystem::path folder) : impl_(std::make_unique<Impl>(std::move(folder))) {}
// Defaulted here, where Impl is complete, because unique_ptr needs that to destroy it. A
// moved-from store has no Impl and may only be assigned to or destroyed.
CredentialStore::~CredentialStore() = default;
CredentialStore::CredentialStore(CredentialStore&&) noexcept = default;
CredentialStore& CredentialStore::operator=(CredentialStore&&) noexcept = default;

std::optional<std::string> CredentialStore::Get(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  if (it == impl_->entries.end()) return std::nullopt;
  return impl_->Decrypt(key, it->second);
}

void CredentialStore::Set(std::string_view key, std::string_view secret) { impl_->Set(key, secret); }

void CredentialStore::Delete(std::string_view key) { impl_->Delete(key); }

const std::string& CredentialStore::SaveError() const { return impl_->file.SaveError(); }

const std::filesystem::path& CredentialStore::DamagedCopy() const { return impl_->file.DamagedCopy(); }

// Decrypts the entry in full, with the same warnings as Get, and wipes the plain text before
// returning.
bool CredentialStore::Has(std::string_view key) const {
  auto secret = Get(key);
  if (!secret) return false;
  sodium_memzero(secret->data(), secret->size());
  return true;
}

}  // namespace device
