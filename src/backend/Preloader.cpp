#include "backend/Preloader.h"

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/NewFishDiscoverySO.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "perks/PerkCollection.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"

namespace driftline {

Preloader::Preloader(const References& required)
    : gameStateSO(required.gameStateSO),
      dynamicPoolSO(required.dynamicPoolSO),
      followerCollection(required.followerCollection),
      fishCollection(required.fishCollection),
      perkCollection(required.perkCollection),
      playerPrefSO(required.playerPrefSO),
      newFishDiscoverySO(required.newFishDiscoverySO),
      initManagersEvent(required.initManagersEvent),
      initSceneEvent(required.initSceneEvent) {
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "Preloader needs gameStateSO");
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "Preloader needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(followerCollection != nullptr, "Preloader needs followerCollection");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "Preloader needs fishCollection");
  DRIFTLINE_REQUIRE(perkCollection != nullptr, "Preloader needs perkCollection");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "Preloader needs playerPrefSO");
  DRIFTLINE_REQUIRE(newFishDiscoverySO != nullptr, "Preloader needs newFishDiscoverySO");
  DRIFTLINE_REQUIRE(initManagersEvent != nullptr, "Preloader needs initManagersEvent");
  DRIFTLINE_REQUIRE(initSceneEvent != nullptr, "Preloader needs initSceneEvent");
}

Preloader* AddPreloader(engine::GameObject& object, const Preloader::References& required, ChannelCatalogue& c) {
  auto* preloader = object.AddComponent<Preloader>(required);
  preloader->networkGetVersionEvent = &c.networkGetVersionEvent;
  preloader->networkRefreshTokenEvent = &c.networkRefreshTokenEvent;
  preloader->networkGetMeEvent = &c.networkGetMeEvent;
  preloader->preloadCompleteEvent = &c.preloadCompleteEvent;
  preloader->openMenuEvent = &c.openMenuEvent;
  preloader->openMenuWithDataEvent = &c.openMenuWithDataEvent;
  preloader->networkSaveMeEvent = &c.networkSaveMeEvent;
  preloader->refreshPlayerInfoEvent = &c.refreshPlayerInfoEvent;
  return preloader;
}

void Preloader::StartUp() {
  if (keepScreenOn) keepScreenOn();

  gameStateSO->ResetState();
  dynamicPoolSO->ResetState();
  newFishDiscoverySO->ResetState();

  // Catalogues before the profile: the record's read hook and the managers look entries up.
  followerCollection->Init();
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
