#pragma once
#include <cstdint>

namespace engine {

// Next id for an object or component: unique in the process, never reused, never 0.
std::int32_t NextInstanceId();

}  // namespace engine
