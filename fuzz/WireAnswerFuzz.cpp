// The game's readers of the server's answers: any text reads or is refused with
// std::runtime_error, the one failure the network manager handles; nothing else escapes and
// nothing crashes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzCheck.h"
#include "backend/WireRecords.h"

namespace {

template <class Read>
void ReadsOrRefuses(std::string_view text, Read read) {
  try {
    (void)read(text);
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadsOrRefuses(text, driftline::ReadLoginResponse);
  ReadsOrRefuses(text, driftline::ReadTokenModel);
  ReadsOrRefuses(text, driftline::ReadVersionResponse);
  (void)driftline::ReadNetworkError(text);  // never throws: an unreadable error is no error body
  return 0;
}
