/*
 * Parse checks the text once, so Masked can rely on hyphen_ and on at least four digits after it.
 */
#include "PhoneNumber.h"

#include <algorithm>

namespace driftline::server {

namespace {

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<PhoneNumber> PhoneNumber::Parse(std::string_view text) {
  // Removed before the hyphen is looked up, so that hyphen_ is an index into the stored text.
  if (text.starts_with('+')) text.remove_prefix(1);
  size_t hyphen = text.find('-');
  if (hyphen == std::string_view::npos) return std::nullopt;
  std::string_view dial = text.substr(0, hyphen);
  std::string_view number = text.substr(hyphen + 1);
  if (dial.empty() || dial.size() > 4 || !AllDigits(dial)) return std::nullopt;
  // The split is at the first hyphen; a second one falls into number and fails AllDigits.
  if (number.size() < 4 || number.size() > 15 || !AllDigits(number)) return std::nullopt;
  return PhoneNumber(std::string(text), hyphen);
}

std::string PhoneNumber::Masked() const {
  std::string out = text_;
  size_t digits = out.size() - hyphen_ - 1;
  // Eight digits show two; a shorter number shows one, so 1-1234 becomes 1-***4.
  size_t shown = digits >= 8 ? 2 : 1;
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(hyphen_ + 1), out.end() - static_cast<std::ptrdiff_t>(shown),
            '*');
  return out;
}

}  // namespace driftline::server
