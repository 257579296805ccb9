#pragma once
#include <string>
#include <string_view>

namespace driftline {

// A shared string asset: the identifiers of menus and backgrounds. Identifiers compare by
// their contents, never by which asset holds them.
class StringVariable {
 public:
  StringVariable() = default;
  explicit StringVariable(std::string value) : Value(std::move(value)) {}

  std::string Value;

  void SetValue(std::string_view value) { Value.assign(value); }
  // Appends to the end of the held text.
  void ApplyChange(std::string_view amount) { Value.append(amount); }
};

}  // namespace driftline
