/*
 * Draws tokens, PINs and salts from libsodium's generator and hashes tokens and PINs into
 * hexadecimal text. Each function that needs the generator or the hash starts the library itself,
 * so callers have no set-up order to keep. A PIN can be checked by hashing it again under its
 * stored salt and comparing the two texts.
 */
#include "Secrets.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace driftline::server {

namespace {

// sodium_bin2hex also writes a closing NUL, which is dropped afterwards: 32 bytes take a buffer of
// 65 and give 64 digits.
std::string Hex(const unsigned char* bytes, size_t size) {
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

void EnsureSodium() {
  // A local static is initialised once even when threads arrive together; sodium_init returns 1
  // when the library already runs, so only negative values are failures.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string Secrets::NewToken() {
  EnsureSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string token = Hex(bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return token;
}

std::string Secrets::TokenHash(std::string_view token) {
  EnsureSodium();
  std::array<unsigned char, 32> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  return Hex(hash.data(), hash.size());
}

std::string Secrets::NewPin() {
  EnsureSodium();
  std::string pin(6, '0');
  for (char& digit : pin) digit = static_cast<char>('0' + randombytes_uniform(10));
  return pin;
}

std::string Secrets::NewSalt() {
  EnsureSodium();
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

std::string Secrets::PinHash(std::string_view salt, std::string_view pin) {
  EnsureSodium();
  std::array<unsigned char, 32> hash{};
  // The salt's hexadecimal text, not the bytes behind it, is the BLAKE2b key.
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(pin.data()), pin.size(),
                     reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
  return Hex(hash.data(), hash.size());
}

bool Secrets::SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

bool Secrets::IsTokenForm(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace driftline::server
