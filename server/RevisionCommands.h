#pragma once
#include <cstdint>
#include <ostream>
#include <string_view>

#include "Storage.h"

namespace driftline::server {

// driftline-server revisions / restore: an operator's view of one player's kept records.
// Both return the program's exit code and say why on err when it is not 0.
class RevisionCommands {
 public:
  static int List(Storage& storage, std::string_view phone, std::ostream& out, std::ostream& err);
  static int Restore(Storage& storage, std::string_view phone, int64_t revision, int64_t now, std::ostream& out,
                     std::ostream& err);

  RevisionCommands() = delete;
};

}  // namespace driftline::server
