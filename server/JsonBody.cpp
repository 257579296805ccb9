/*
 * Turns request text into a JSON object or a reason for refusing it, reads string fields from it,
 * and builds the error answer.
 */
#include "JsonBody.h"

namespace driftline::server {

namespace {

// Deepest nesting of arrays and objects outside strings; counted before parsing, so a
// hostile body never reaches the parser's recursion.
int Nesting(std::string_view text) {
  // {"a":[1,"[["]} gives 2: the brace and the first bracket count, the brackets inside the string
  // do not.
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<nlohmann::ordered_json> JsonBody::ParseObject(std::string_view text, std::string& why) {
  // A depth of exactly 32 passes, 33 is refused.
  if (Nesting(text) > MOST_NESTING) {
    why = "The request body is nested too deeply";
    return std::nullopt;
  }
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the value is used.
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    why = "The request body is not JSON (or not UTF-8)";
    return std::nullopt;
  }
  if (!json.is_object()) {
    why = "The request body is not a JSON object";
    return std::nullopt;
  }
  return json;
}

std::optional<std::string> JsonBody::Text(const nlohmann::ordered_json& object, std::string_view key) {
  auto found = object.find(std::string(key));
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string JsonBody::Error(int code, std::string_view message) {
  // The message must be UTF-8, as dump throws on other bytes.
  nlohmann::ordered_json body = {{"err_code", code}, {"message", message}};
  return body.dump();
}

}  // namespace driftline::server
