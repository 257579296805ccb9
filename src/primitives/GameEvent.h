#pragma once
#include <vector>

#include "primitives/ListenerList.h"

namespace driftline {

class GameEventListener;

// The channel without payload.
//
// Its registration differs from the typed kinds' (GameEventOf), on purpose: RegisterListener
// appends without looking for an existing entry and UnregisterListener removes the first
// equal one, where a typed channel refuses a listener it already holds. The two rules are
// the channels' long-standing contracts and the game cannot tell them apart: a listener
// component registers only when enabled and unregisters when disabled, so it is in a list
// at most once. Only a direct second RegisterListener, which no component makes, shows the
// difference: a second entry here, called twice per raise. ChannelRegistrationTest holds
// both rules.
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

  const std::vector<GameEventListener*>& Listeners() const { return listeners_.Items(); }
  int ListenerCount() const { return listeners_.Count(); }

 private:
  ListenerList<GameEventListener> listeners_;
};

}  // namespace driftline
