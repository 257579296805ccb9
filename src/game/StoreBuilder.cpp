#include "game/StoreBuilder.h"

#include "engine/scene/Scene.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "store/IapManager.h"
#include "store/VideoAdsManager.h"

namespace driftline {

void BuildStoreServices(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  auto* ads = scene.CreateGameObject("VideoAdsManager")
                  ->AddComponent<VideoAdsManager>(VideoAdsManager::References{assets.services.adService.get()});
  ads->placementId = assets.services.settings.ads.placement;
  ads->adServiceGameId = assets.services.settings.ads.gameId;
  parts.videoAdsManager = ads;

  auto* iap = scene.CreateGameObject("IapManager")
                  ->AddComponent<IapManager>(IapManager::References{assets.services.purchaseService.get(),
                                                                    &assets.playerPrefSO, &assets.iapCollection});
  iap->onIapInitializedEvent = &assets.channels.onIapInitializedEvent;
  iap->networkSaveMeEvent = &assets.channels.networkSaveMeEvent;
  iap->updateGemEvent = &assets.channels.updateGemEvent;
  parts.iapManager = iap;
}

}  // namespace driftline
