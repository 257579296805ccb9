/*
 * Finds the environment for the game state's location and time of day, then switches each listed
 * picture's object by comparing identifier texts.
 */
#include "scenery/BackdropBackground.h"

#include <string_view>

#include "core/GameStateSO.h"
#include "engine/scene/GameObject.h"
#include "scenery/BackdropBackgroundItem.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline {

void BackdropBackground::SetBackground() {
  if (gameStateSO == nullptr || environmentCollection == nullptr) return;
  const EnvironmentCollection::Environment* environment = environmentCollection->Find(gameStateSO->currentFishLocation,
                                                                                      gameStateSO->currentTimeOfDay);
  // Find has already logged the missing combination.
  if (environment == nullptr) return;
  // The view copies nothing, so it holds good only while the environment's identifier keeps its
  // text.
  const std::string_view shown = environment->backgroundID != nullptr ? environment->backgroundID->Value
                                                                      : std::string_view();
  for (BackdropBackgroundItem* item : backdropBackgroundItem) {
    if (item != nullptr) item->gameObject().SetActive(item->ID() == shown);
  }
}

}  // namespace driftline
