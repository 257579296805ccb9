/*
 * Keeps one Ed25519 key pair on disk and signs messages with it, handing out signatures and the
 * public key as base64. Sign and PublicKey both go through EnsureKey, which loads the key file or
 * makes and stores a new pair, then leaves the key in secretKey_ for later calls. Failures come
 * back as an empty result with the reason in error. Verify stands apart: it touches no member and
 * works from the public key it is given.
 */
#include "device/ReceiptSigner.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "device/AtomicFile.h"
#include "engine/runtime/Log.h"

namespace device {
namespace {

static_assert(crypto_sign_SECRETKEYBYTES == 64);

std::string Base64(const unsigned char* bytes, std::size_t size) {
  // The encoded length counts the terminating NUL, which the resize below drops: a 64-byte
  // signature needs 89 bytes here and ends as 88 characters.
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// True only when the text decodes to exactly `expected` bytes; a longer result does not fit the
// buffer and fails in the decoder.
bool FromBase64(std::string_view text, std::vector<unsigned char>& out, std::size_t expected) {
  out.assign(expected, 0);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return false;
  }
  // Given an end pointer, the decoder stops at a foreign character without failing, so trailing
  // text has to be caught here.
  return length == expected && end == text.data() + text.size();
}

enum class KeyRead { Ok, Missing, Damaged };

// Without following a link; a file others could read is made private again.
KeyRead ReadKey(const std::filesystem::path& path, unsigned char (&key)[64]) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // A symbolic link fails to open under O_NOFOLLOW and so counts as Damaged, not Missing.
  if (fd < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Damaged;
  struct stat info {};
  KeyRead result = KeyRead::Damaged;
  // Checked on the open descriptor, so the file examined is the one that is read.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 64 && ::read(fd, key, 64) == 64) {
    unsigned char derived[crypto_sign_PUBLICKEYBYTES];
    unsigned char seed[crypto_sign_SEEDBYTES];
    // The first 32 bytes are the seed and the last 32 the public key. Rebuilding the pair from the
    // seed and comparing all 64 bytes exposes a file whose halves do not belong together.
    crypto_sign_ed25519_sk_to_seed(seed, key);
    unsigned char rebuilt[64];
    crypto_sign_seed_keypair(derived, rebuilt, seed);
    if (sodium_memcmp(rebuilt, key, 64) == 0) result = KeyRead::Ok;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(rebuilt, sizeof rebuilt);
    if (result == KeyRead::Ok && (info.st_mode & 077) != 0) {
      ::fchmod(fd, S_IRUSR | S_IWUSR);
      engine::Log::Warning(fmt::format("{} was readable by other users; it is private again", path.string()));
    }
  }
  ::close(fd);
  // A short read or a failed comparison may have left bytes in the caller's buffer.
  if (result != KeyRead::Ok) sodium_memzero(key, 64);
  return result;
}

void SetAside(const std::filesystem::path& path) {
  std::filesystem::path aside = SetDamagedFileAside(path);
  if (!aside.empty())
    engine::Log::Warning(fmt::format("{} is damaged; it was moved to {}", path.string(), aside.string()));
}

}  // namespace

ReceiptSigner::ReceiptSigner(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Unlike a plain memset on a dying object, sodium_memzero is not optimised away.
ReceiptSigner::~ReceiptSigner() { sodium_memzero(secretKey_, sizeof secretKey_); }

bool ReceiptSigner::EnsureKey(std::string& error) {
  if (hasKey_) return true;
  if (sodium_init() < 0) {
    error = "libsodium could not be initialised";
    return false;
  }
  const std::filesystem::path path = folder_ / KEY_FILE;
  const KeyRead read = ReadKey(path, secretKey_);
  if (read == KeyRead::Ok) return hasKey_ = true;
  // Moved away first, because the new key is written under the same name.
  if (read == KeyRead::Damaged) SetAside(path);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_keypair(publicKey, secretKey_);
  const std::string_view bytes(reinterpret_cast<const char*>(secretKey_), sizeof secretKey_);
  if (!WriteFileAtomically(path, bytes, error)) {
    // A key that could not be stored is not used either: hasKey_ stays false, and the next call
    // starts again from the file.
    sodium_memzero(secretKey_, sizeof secretKey_);
    error = "the receipt key could not be kept: " + error;
    return false;
  }
  return hasKey_ = true;
}

std::optional<std::string> ReceiptSigner::Sign(std::string_view message, std::string& error) {
  if (!EnsureKey(error)) return std::nullopt;
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secretKey_);
  return Base64(signature, sizeof signature);
}

std::optional<std::string> ReceiptSigner::PublicKey(std::string& error) {
  if (!EnsureKey(error)) return std::nullopt;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_ed25519_sk_to_pk(publicKey, secretKey_);
  return Base64(publicKey, sizeof publicKey);
}

bool ReceiptSigner::Verify(std::string_view message, std::string_view signature, std::string_view publicKey) {
  // Being static, this cannot count on EnsureKey having run. Repeated initialisation is harmless:
  // it returns 1, and only a negative value is a failure.
  if (sodium_init() < 0) return false;
  std::vector<unsigned char> sig;
  std::vector<unsigned char> key;
  if (!FromBase64(signature, sig, crypto_sign_BYTES) || !FromBase64(publicKey, key, crypto_sign_PUBLICKEYBYTES)) {
    return false;
  }
  return crypto_sign_verify_detached(sig.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key.data()) == 0;
}

}  // namespace device
