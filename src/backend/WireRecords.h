#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/TokenModel.h"

namespace driftline {

// The bodies exchanged with the server, each one JSON object whose keys are the field names.
// A decoded answer ignores keys it does not know and leaves a missing key at its default.
struct LoginParams {
  std::string platform;
  std::string platform_user_id;
  std::string pin;  // empty for the login request
};

struct SendPhonePinParams {
  std::string phone;
};

struct ReceiptKeyParams {
  std::string public_key;  // the installation's receipt key, base64
};

struct LoginResponse {
  int32_t status = 0;
  std::string pin;
};

struct VersionResponse {
  std::string version;
};

struct NetworkError {
  int32_t err_code = 0;
  std::string message;
};

// Writing always works; reading throws std::runtime_error when the text is not a JSON
// object or a known key has the wrong type.
std::string WriteLoginParams(const LoginParams& params);
std::string WriteSendPhonePinParams(const SendPhonePinParams& params);
std::string WriteReceiptKeyParams(const ReceiptKeyParams& params);
LoginResponse ReadLoginResponse(std::string_view text);
TokenModel ReadTokenModel(std::string_view text);
VersionResponse ReadVersionResponse(std::string_view text);
// nullopt for an empty text or one that is not a JSON object (an error page).
std::optional<NetworkError> ReadNetworkError(std::string_view text);

}  // namespace driftline
