#include "backend/Preloader.h"

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "primitives/DynamicPoolSO.h"
#include "perks/PerkCollection.h"
#include "core/NewFishDiscoverySO.h"

namespace driftline {

void Preloader::StartUp() {
  if (keepScreenOn) keepScreenOn();

  gameStateSO->ResetState();
  dynamicPoolSO->ResetState();
  newFishDiscoverySO->ResetState();

  // Catalogues before the profile: the record's read hook and the managers look entries up.
  // Followers come first once their catalogue exists.
  fishCollection->Init();
  // Environments follow the fish once their catalogue exists.
  perkCollection->Init();
  // Gem packs come last once their catalogue exists.

  playerPrefSO->ResetState();
  if (loadingText != nullptr) loadingText->SetActive(false);

  initManagersEvent->Raise();
  initSceneEvent->Raise();

  // The background preload chain starts here: PreloadData(true).
}

}  // namespace driftline
