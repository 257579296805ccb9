#pragma once
#include <optional>
#include <string>

#include "primitives/GameDelegate.h"
#include "primitives/MessageType.h"

namespace driftline {

// What a caller hands the message dialog: the already localised text, the kind, optional
// button labels (nullopt keeps the localised "Confirm" / "Cancel"; an empty text empties the
// label) and the actions run after the dialog closes through a button.
struct MessageMenuData {
  MessageType type = MessageType::Close;
  std::string message;
  std::optional<std::string> confirmButtonText;
  std::optional<std::string> cancelButtonText;
  GameDelegate confirmCallBackFunction;
  GameDelegate cancelCallBackFunction;
};

}  // namespace driftline
