#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace device {

// Signs the local store's receipts with Ed25519 (libsodium). The key pair is made at first
// use and kept beside the credentials in <folder>/store-signing.key (mode 0600, the 64-byte
// secret key, which holds the public key too). The public key is what a server checks
// receipts against; the secret key never leaves the file.
class ReceiptSigner {
 public:
  static constexpr const char* KEY_FILE = "store-signing.key";

  explicit ReceiptSigner(std::filesystem::path folder);
  ~ReceiptSigner();
  ReceiptSigner(const ReceiptSigner&) = delete;
  ReceiptSigner& operator=(const ReceiptSigner&) = delete;

  // The signature of the message's bytes, base64 (standard alphabet, padded); none with
  // the reason when no key could be read or made.
  std::optional<std::string> Sign(std::string_view message, std::string& error);
  // The public key, base64 of its 32 bytes; made with the pair when there is none yet.
  std::optional<std::string> PublicKey(std::string& error);

  // Whether the base64 signature is the key's over the message.
  static bool Verify(std::string_view message, std::string_view signature, std::string_view publicKey);

 private:
  bool EnsureKey(std::string& error);

  std::filesystem::path folder_;
  unsigned char secretKey_[64] = {};
  bool hasKey_ = false;
};

}  // namespace device
