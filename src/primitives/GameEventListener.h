#pragma once
#include <utility>

#include "engine/scene/Component.h"
#include "primitives/GameEvent.h"
#include "primitives/ResponseOf.h"

namespace driftline {

// The listener component of a GameEvent: registered while enabled, invoking its response on
// every raise meanwhile. The channel and the response are given when the scene is composed.
class GameEventListener : public engine::ComponentOf<GameEventListener> {
 public:
  GameEventListener() = default;
  GameEventListener(GameEvent* gameEvent, GameResponse response)
      : gameEvent_(gameEvent), response_(std::move(response)) {}
  GameEventListener(const GameEventListener& other)
      : engine::ComponentOf<GameEventListener>(other), gameEvent_(other.gameEvent_), response_(other.response_) {}

  void OnEventRaised() { response_.Invoke(); }

  GameEvent* Event() const { return gameEvent_; }
  const GameResponse& Response() const { return response_; }

  // A pooled copy answers on its own components, not on the template's.
  void RemapReferences(const engine::CloneMap& map) override { response_.RemapReferences(map); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class GameEvent;

  GameEvent* gameEvent_ = nullptr;
  GameResponse response_;
};

}  // namespace driftline
