// The record reader: any text either fails as a RecordReadError or reads as a record whose
// written form reads back and writes the same text again, in every time zone; and the
// written form also reads in every other zone (a player who travels keeps the record).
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

const engine::DateTime NOW = engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc);

// False when the text is refused, as an unreadable record must be; else its written form.
bool WritesBack(std::string_view text, std::string& written) {
  std::optional<UserModel> first;
  try {
    first.emplace(UserModelJson::ReadText(text));
  } catch (const RecordReadError&) {
    return false;
  }
  written = UserModelJson::WriteText(*first);
  std::optional<UserModel> second;
  try {
    second.emplace(UserModelJson::ReadText(written));
  } catch (const RecordReadError& error) {
    driftline::fuzz::Broken("a written record reads back", written, error.what());
  }
  const std::string rewritten = UserModelJson::WriteText(*second);
  driftline::fuzz::Check(rewritten == written, "a record read back writes the same text", written, rewritten);
  return true;
}

void ReadsElsewhere(const std::string& written, int writtenInMinutes) {
  for (int zone : driftline::fuzz::ZONES_MINUTES) {
    if (zone == writtenInMinutes) continue;
    engine::TestClock clock(NOW, zone);
    engine::ScopedClock scoped(clock);
    try {
      (void)UserModelJson::ReadText(written);
    } catch (const RecordReadError& error) {
      driftline::fuzz::Broken("a record written in one zone reads in every other", written, error.what());
    }
  }
}

void RoundTrip(std::string_view text, int zoneMinutes) {
  std::string written;
  {
    engine::TestClock clock(NOW, zoneMinutes);
    engine::ScopedClock scoped(clock);
    if (!WritesBack(text, written)) return;
  }
  ReadsElsewhere(written, zoneMinutes);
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
