#pragma once
#include <string_view>

namespace driftline::server {

// One line a message on standard error, with the UTC time. Callers never pass a token, a
// PIN or a record.
class Log {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);

  Log() = delete;
};

}  // namespace driftline::server
