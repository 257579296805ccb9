#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace driftline::server {

// A phone number as the game sends it: the dial code, a hyphen, the number ("852-91234567").
class PhoneNumber {
 public:
  // nullopt unless the dial code has 1 to 4 digits and the number 4 to 15; a leading "+"
  // before the dial code is taken.
  static std::optional<PhoneNumber> Parse(std::string_view text);

  const std::string& Text() const { return text_; }  // the one form that names the account
  // The dial code and the last digits only: "852-******67".
  std::string Masked() const;

 private:
  PhoneNumber(std::string text, size_t hyphen) : text_(std::move(text)), hyphen_(hyphen) {}

  std::string text_;
  size_t hyphen_;
};

}  // namespace driftline::server
