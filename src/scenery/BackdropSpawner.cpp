#include "scenery/BackdropSpawner.h"

#include "core/GameStateSO.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"
#include "scenery/Backdrop.h"

namespace driftline {

BackdropSpawner::BackdropSpawner(const References& required)
    : dynamicPoolSO(required.dynamicPoolSO),
      gameStateSO(required.gameStateSO),
      environmentCollection(required.environmentCollection) {
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "BackdropSpawner needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "BackdropSpawner needs gameStateSO");
  DRIFTLINE_REQUIRE(environmentCollection != nullptr, "BackdropSpawner needs environmentCollection");
}

BackdropSpawner* AddBackdropSpawner(engine::GameObject& object, const BackdropSpawner::References& required,
                                    ChannelCatalogue& c) {
  auto* spawner = object.AddComponent<BackdropSpawner>(required);
  Listen(c.initStageEvent, spawner, &BackdropSpawner::OnInitStageListened);
  return spawner;
}

void BackdropSpawner::OnInitStageListened() {
  if (environment != nullptr && environment->fishLocation == gameStateSO->currentFishLocation &&
      environment->timeOfDay == gameStateSO->currentTimeOfDay) {
    return;  // the same scenery drifts on across stages
  }
  environment = environmentCollection->Find(gameStateSO->currentFishLocation, gameStateSO->currentTimeOfDay);
  for (const Backdrop* used : backdropTemplates) dynamicPoolSO->ReturnAllObjectsToPool(*used);
  isFirst = true;
  SpawnBackdrop();
}

void BackdropSpawner::Update() {
  if (lastBackdropSpawned == nullptr) return;
  if (lastBackdropSpawned->Position().x > static_cast<float>(firstXPosition) - spawnDistance) SpawnBackdrop();
}

Backdrop* BackdropSpawner::SpawnBackdrop() {
  const EnvironmentCollection::BackdropClass* kind = environment != nullptr ? environment->Backdrops(backdropType)
                                                                            : nullptr;
  if (kind == nullptr || kind->backdropTypeTemplates.empty()) return nullptr;
  const auto count = static_cast<int>(kind->backdropTypeTemplates.size());
  const Backdrop* chosen = kind->backdropTypeTemplates[static_cast<std::size_t>(random.Range(0, count))];
  if (chosen == nullptr) return nullptr;
  backdropTemplates.insert(chosen);
  const float height = random.Range(kind->randomMinHeight, kind->randomMaxHeight);
  const float spread = random.Range(-kind->distanceSpread, kind->distanceSpread);

  Backdrop* piece = dynamicPoolSO->GetObjectFromPool(*chosen, &transform(), POOL_LIMIT);
  if (isFirst) {
    piece->Init({static_cast<float>(firstXPosition), height});
    isFirst = false;
  } else {
    const float lastX = lastBackdropSpawned->Position().x;
    piece->Init({lastX - kind->backdropDistance - spread, height});
  }
  lastBackdropSpawned = piece;
  return piece;
}

}  // namespace driftline
