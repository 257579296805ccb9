#pragma once
#include <cstdint>
#include <string>

namespace driftline {

// The server's answer to auth and token refresh.
struct TokenModel {
  int32_t code = 0;
  std::string expire;  // the token's expiry date-time, as the server writes it
  std::string token;
};

}  // namespace driftline
