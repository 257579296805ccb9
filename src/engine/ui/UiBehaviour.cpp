#include "engine/ui/UiBehaviour.h"

#include "engine/ui/EventSystem.h"

namespace engine {

// The event system keeps plain pointers to pressed, dragged and selected components;
// a component going away must not leave one behind.
UiBehaviour::~UiBehaviour() { EventSystem::ForgetTarget(this); }

}  // namespace engine
