/*
 * Ties registration to the component's enabled state; without a channel, both steps do nothing.
 */
#include "primitives/GameEventListener.h"

namespace driftline {

void GameEventListener::OnEnable() {
  if (gameEvent_ != nullptr) gameEvent_->RegisterListener(this);
}

void GameEventListener::OnDisable() {
  if (gameEvent_ != nullptr) gameEvent_->UnregisterListener(this);
}

}  // namespace driftline
