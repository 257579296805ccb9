/*
 * Turns request records into JSON text and the server's answers back into records. Each reader
 * first passes its text through Object, then copies the keys it knows with the Read overloads into
 * a fresh record, so a default survives where a key is absent or null. Failures leave as
 * std::runtime_error, except from ReadNetworkError.
 */
#include "backend/WireRecords.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace driftline {

namespace {

nlohmann::json Object(std::string_view text) {
  // With exceptions switched off, broken syntax yields a discarded value, so the one check below
  // covers both malformed text and valid JSON of another kind, such as [1].
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) throw std::runtime_error("the answer is not a JSON object");
  return json;
}

void Read(const nlohmann::json& json, const char* key, std::string& into) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (!it->is_string()) throw std::runtime_error(std::string(key) + " is not a text");
  into = it->get<std::string>();
}

void Read(const nlohmann::json& json, const char* key, int32_t& into) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  // The JSON number 3.0 counts as a float and is refused here, even though its value is whole.
  if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
  // Read as 64 bits so that the range test sees the value before narrowing: 2147483648 is refused
  // instead of wrapping to a negative number.
  const auto value = it->get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw std::runtime_error(std::string(key) + " is out of range");
  }
  into = static_cast<int32_t>(value);
}

}  // namespace

std::string WriteLoginParams(const LoginParams& params) {
  nlohmann::ordered_json json;
  json["platform"] = params.platform;
  json["platform_user_id"] = params.platform_user_id;
  json["pin"] = params.pin;
  return json.dump();
}

std::string WriteSendPhonePinParams(const SendPhonePinParams& params) {
  nlohmann::ordered_json json;
  json["phone"] = params.phone;
  return json.dump();
}

std::string WriteReceiptKeyParams(const ReceiptKeyParams& params) {
  nlohmann::ordered_json json;
  json["public_key"] = params.public_key;
  return json.dump();
}

LoginResponse ReadLoginResponse(std::string_view text) {
  const nlohmann::json json = Object(text);
  LoginResponse response;
  Read(json, "status", response.status);
  Read(json, "pin", response.pin);
  return response;
}

TokenModel ReadTokenModel(std::string_view text) {
  const nlohmann::json json = Object(text);
  TokenModel token;
  Read(json, "code", token.code);
  Read(json, "expire", token.expire);
  Read(json, "token", token.token);
  return token;
}

VersionResponse ReadVersionResponse(std::string_view text) {
  const nlohmann::json json = Object(text);
  VersionResponse response;
  Read(json, "version", response.version);
  return response;
}

std::optional<NetworkError> ReadNetworkError(std::string_view text) {
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json json = Object(text);
    NetworkError error;
    Read(json, "err_code", error.err_code);
    Read(json, "message", error.message);
    return error;
  } catch (const std::exception&) {
    // A known key of the wrong type also ends here, so the caller gets no error record rather than
    // a half-filled one.
    return std::nullopt;
  }
}

}  // namespace driftline
