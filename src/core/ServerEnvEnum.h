#pragma once
#include <cstdint>

namespace driftline {

// The backend server the client talks to. A shipped game always uses Production.
enum class ServerEnvEnum : int32_t {
  Development = 0,
  Staging = 1,
  Production = 2,
};

}  // namespace driftline
