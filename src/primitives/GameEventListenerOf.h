#pragma once
#include <utility>

#include "engine/scene/Component.h"
#include "primitives/GameEventOf.h"
#include "primitives/ResponseOf.h"

namespace driftline {

// The listener component of a typed channel: registered with Event while it is enabled,
// and invoking Response with the payload of every raise meanwhile.
template <class... Args>
class GameEventListenerOf : public engine::ComponentOf<GameEventListenerOf<Args...>> {
 public:
  using Channel = GameEventOf<Args...>;
  using ResponseType = ResponseOf<Args...>;

  GameEventListenerOf() = default;
  GameEventListenerOf(Channel* channel, ResponseType response) : Event(channel), Response(std::move(response)) {}
  GameEventListenerOf(const GameEventListenerOf& other)
      : engine::ComponentOf<GameEventListenerOf<Args...>>(other), Event(other.Event), Response(other.Response) {}

  // Event to register with.
  Channel* Event = nullptr;
  // Response to invoke when Event is raised.
  ResponseType Response;

  void OnEventRaised(PayloadParam<Args>... data) { Response.Invoke(data...); }

  // A pooled copy answers on its own components, not on the template's.
  void RemapReferences(const engine::CloneMap& map) override { Response.RemapReferences(map); }

 protected:
  void OnEnable() override {
    if (Event != nullptr) Event->RegisterListener(this);
  }
  void OnDisable() override {
    if (Event != nullptr) Event->UnregisterListener(this);
  }

 private:
  friend Channel;
  void ForgetEvent(const Channel* channel) {
    if (Event == channel) Event = nullptr;
  }
};

}  // namespace driftline
