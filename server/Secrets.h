#pragma once
#include <string>
#include <string_view>

namespace driftline::server {

// Tokens and PINs: made from the system's randomness, kept only as hashes.
class Secrets {
 public:
  // 256 random bits as 64 hexadecimal digits.
  static std::string NewToken();
  // The hash a token is stored and looked up by (BLAKE2b-256, hexadecimal).
  static std::string TokenHash(std::string_view token);
  static std::string NewPin();  // six decimal digits, uniformly drawn
  static std::string NewSalt();  // 128 random bits, hexadecimal
  // A PIN's hash under its own salt, so equal PINs of two numbers hash apart.
  static std::string PinHash(std::string_view salt, std::string_view pin);
  // Comparison in constant time for texts of equal length.
  static bool SameText(std::string_view a, std::string_view b);
  static bool IsTokenForm(std::string_view text);  // 64 lower-case hexadecimal digits

  Secrets() = delete;
};

}  // namespace driftline::server
