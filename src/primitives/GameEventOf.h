#pragma once
#include <vector>

#include "primitives/ListenerList.h"
#include "primitives/PayloadParam.h"

namespace driftline {

template <class... Args>
class GameEventListenerOf;

// A channel asset that carries a payload: components raise it, listener components that
// registered with it invoke their responses, the last registered first. Every typed channel
// kind of the game is an alias of this template (GameEvents.h). The channel owns its list,
// not the listeners; a listener is in it at most once (GameEvent.h says why the channel
// without payload differs).
template <class... Args>
class GameEventOf {
 public:
  using Listener = GameEventListenerOf<Args...>;

  GameEventOf() = default;
  GameEventOf(const GameEventOf&) = delete;
  GameEventOf& operator=(const GameEventOf&) = delete;
  // Listeners that outlive the channel forget it instead of unregistering from freed memory.
  ~GameEventOf();

  // Delivers the payload to every registered listener, from the last registered to the first.
  // Allocates nothing. An exception from a response leaves the raise at once.
  void Raise(PayloadParam<Args>... data);

  // Appends the listener unless it is already registered.
  void RegisterListener(Listener* listener) {
    if (listener != nullptr && !eventListeners_.Contains(listener)) eventListeners_.Append(listener);
  }
  // Removes the listener if it is registered.
  void UnregisterListener(Listener* listener) { eventListeners_.RemoveFirst(listener); }

  // In registration order.
  const std::vector<Listener*>& EventListeners() const { return eventListeners_.items(); }
  int ListenerCount() const { return eventListeners_.Count(); }

 private:
  ListenerList<Listener> eventListeners_;
};

}  // namespace driftline

#include "primitives/GameEventListenerOf.h"

namespace driftline {

template <class... Args>
GameEventOf<Args...>::~GameEventOf() {
  for (Listener* listener : eventListeners_.Items()) listener->ForgetEvent(this);
}

template <class... Args>
void GameEventOf<Args...>::Raise(PayloadParam<Args>... data) {
  eventListeners_.WalkFromLast([&](Listener& listener) { listener.OnEventRaised(data...); });
}

}  // namespace driftline
