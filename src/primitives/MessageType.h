#pragma once
#include <cstdint>

namespace driftline {

// The kinds of the message dialog: which buttons it shows and how it may close.
enum class MessageType : std::int32_t {
  Close = 0,  // confirm button; closes by it or the back key
  AutoClose = 1,  // confirm button; also closes itself after MessageMenu::AUTO_CLOSE_SECONDS
  Confirm = 2,  // confirm and cancel buttons
  NoClose = 3,  // confirm button that runs its action; the dialog never closes
};

}  // namespace driftline
