/*
 * Hands out the identifier by reference; the fallback string is static so that the reference
 * outlives the call.
 */
#include "scenery/BackdropBackgroundItem.h"

namespace driftline {

const std::string& BackdropBackgroundItem::ID() const {
  static const std::string none;
  return id != nullptr ? id->Value : none;
}

}  // namespace driftline
