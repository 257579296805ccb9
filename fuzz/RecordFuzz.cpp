// The record reader: any text either fails as a RecordReadError or reads as a record whose
// written form reads back and writes the same text again, in every time zone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "core/UserModel.h"
#include "core/UserModelJson.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"

using driftline::RecordReadError;
using driftline::UserModel;
using driftline::UserModelJson;

namespace {

void RoundTrip(std::string_view text, int zoneMinutes) {
  engine::TestClock clock(engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc), zoneMinutes);
  engine::ScopedClock scoped(clock);
  std::optional<UserModel> first;
  try {
    first.emplace(UserModelJson::ReadText(text));
  } catch (const RecordReadError&) {
    return;  // refused, as an unreadable record must be
  }
  const std::string written = UserModelJson::WriteText(*first);
  std::optional<UserModel> second;
  try {
    second.emplace(UserModelJson::ReadText(written));
  } catch (const RecordReadError& error) {
    driftline::fuzz::Broken("a written record reads back", written, error.what());
  }
  driftline::fuzz::Check(UserModelJson::WriteText(*second) == written, "a record read back writes the same text",
                         written, UserModelJson::WriteText(*second));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::ClearSinks();  // refusals log; a million of them say nothing
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int zone : driftline::fuzz::ZONES_MINUTES) RoundTrip(text, zone);
  return 0;
}
