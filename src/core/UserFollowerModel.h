#pragma once
#include <cstdint>

namespace driftline {

// One owned follower in the progression record.
struct UserFollowerModel {
  int64_t follower_id = 0;
  int32_t level = 0;  // 0 when just acquired

  int32_t Level() const { return level; }
  void SetLevel(int32_t value) { level = value; }
};

}  // namespace driftline
