#include "game/StoreBuilder.h"

#include "engine/scene/Scene.h"
#include "game/Assets.h"
#include "game/Game.h"
#include "store/VideoAdsManager.h"

namespace driftline {

void BuildStoreServices(engine::Scene& scene, Assets& assets, SceneParts& parts) {
  auto* ads = scene.CreateGameObject("VideoAdsManager")
                  ->AddComponent<VideoAdsManager>(VideoAdsManager::References{assets.services.adService.get()});
  ads->placementId = assets.services.settings.ads.placement;
  ads->adServiceGameId = assets.services.settings.ads.gameId;
  parts.videoAdsManager = ads;
}

}  // namespace driftline
