#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace driftline::server {

// Request bodies: one JSON object, not nested deeper than a record ever is.
class JsonBody {
 public:
  static constexpr int MOST_NESTING = 32;

  // The object, or nullopt with the reason in why.
  static std::optional<nlohmann::ordered_json> ParseObject(std::string_view text, std::string& why);
  // The text of a string field; nullopt when it is missing or not a string.
  static std::optional<std::string> Text(const nlohmann::ordered_json& object, std::string_view key);
  // The NetworkError body the client reads.
  static std::string Error(int code, std::string_view message);

  JsonBody() = delete;
};

}  // namespace driftline::server
