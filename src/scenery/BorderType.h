#pragma once
#include <cstdint>

namespace driftline {

// Which screen edge a Border walls off.
enum class BorderType : std::int32_t { Top = 0, Left = 1, Right = 2, Bottom = 3 };

}  // namespace driftline
