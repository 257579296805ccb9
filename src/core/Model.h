#pragma once
#include <cstdint>

namespace driftline {

// The base of every catalogue entry and of some records: the entry's identifier.
struct Model {
  int64_t id = 0;
};

}  // namespace driftline
