#pragma once
#include <cstdint>

namespace driftline {

// A shared 32-bit integer asset.
class IntVariable {
 public:
  IntVariable() = default;
  explicit IntVariable(std::int32_t value) : Value(value) {}

  std::int32_t Value = 0;

  void SetValue(std::int32_t value) { Value = value; }
  // Wraps like the 32-bit integer it is instead of overflowing.
  void ApplyChange(std::int32_t amount) {
    Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(Value) + static_cast<std::uint32_t>(amount));
  }
};

}  // namespace driftline
