#pragma once
#include <vector>

#include "primitives/ListenerList.h"

namespace driftline {

class GameEventListener;

// The channel without payload. Unlike the typed kinds, registering appends without looking
// for an existing entry; listeners register only while enabled, so in practice each is in
// the list once.
class GameEvent {
 public:
  GameEvent() = default;
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;
  ~GameEvent();

  // Calls every registered listener, from the last registered to the first. Allocates nothing.
  void Raise();
  void RegisterListener(GameEventListener* listener);
  // Removes the first entry equal to the listener, if there is one.
  void UnregisterListener(GameEventListener* listener);

  const std::vector<GameEventListener*>& listeners() const { return listeners_.items(); }
  int listenerCount() const { return listeners_.count(); }

 private:
  ListenerList<GameEventListener> listeners_;
};

}  // namespace driftline
