#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace driftline {

class BackdropBackgroundItem;
class EnvironmentCollection;
class GameStateSO;

// Shows the background picture of the current location and time of day.
class BackdropBackground : public engine::ComponentOf<BackdropBackground> {
 public:
  const GameStateSO* gameStateSO = nullptr;
  const EnvironmentCollection* environmentCollection = nullptr;
  // Every background picture of the scene; not owned.
  std::vector<BackdropBackgroundItem*> backdropBackgroundItem;

  // Switches on every picture whose identifier is the current environment's and switches
  // off all the others. Without an environment the pictures stay as they are.
  void SetBackground();
};

}  // namespace driftline
