#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace driftline {

class LocalizationService;

// One key's text for a label rewritten many times a second: looked up again only when the
// service or its table changed (LocalizationService::TextsVersion), so a language switch
// shows at the next rewrite. The key must outlive it (a literal).
class KeptText {
 public:
  explicit constexpr KeptText(std::string_view key) : key_(key) {}

  const std::string& Get(const LocalizationService& service);

 private:
  std::string_view key_;
  const LocalizationService* service_ = nullptr;
  std::uint64_t version_ = 0;
  const std::string* text_ = nullptr;
};

}  // namespace driftline
