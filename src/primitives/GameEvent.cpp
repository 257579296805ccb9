/*
 * Holds a channel's listeners and calls them on a raise, while each listener component keeps a
 * plain pointer to its channel.
 */
#include "primitives/GameEvent.h"

#include "primitives/GameEventListener.h"

namespace driftline {

GameEvent::~GameEvent() {
  // Listeners may outlive the channel; with the pointer cleared, their later OnDisable does
  // nothing.
  for (GameEventListener* listener : listeners_.Items()) {
    if (listener->gameEvent_ == this) listener->gameEvent_ = nullptr;
  }
}

void GameEvent::Raise() {
  listeners_.WalkFromLast([](GameEventListener& listener) { listener.OnEventRaised(); });
}

void GameEvent::RegisterListener(GameEventListener* listener) {
  if (listener != nullptr) listeners_.Append(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) { listeners_.RemoveFirst(listener); }

}  // namespace driftline
