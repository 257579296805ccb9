#pragma once
#include <cstdint>
#include <string>

#include "engine/runtime/DateTime.h"

namespace driftline {

// A timed perk bought so far; endTime is its live form, end_time the stored text.
struct UserPerkModel {
  int64_t perk_id = 0;
  std::string end_time;

  engine::DateTime endTime;

  void OnBeforeSerialize();
  // Throws RecordReadError when end_time holds a text that is not a date-time.
  void OnAfterDeserialize();
};

}  // namespace driftline
