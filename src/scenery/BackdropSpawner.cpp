/*
 * Lays pooled scenery pieces in a row and counts the frames that move them. An initialised stage
 * picks the environment, returns the old pieces and lays the first new one. Update then watches
 * the last piece laid and adds another behind it once it has drifted far enough. LateUpdate
 * advances the frame count that the pieces read through PieceFrames.
 */
#include "scenery/BackdropSpawner.h"

#include <algorithm>

#include "core/GameStateSO.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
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
  Listen(c.initManagersEvent, spawner, &BackdropSpawner::FillPools);
  return spawner;
}

void BackdropSpawner::OnInitStageListened() {
  if (environment != nullptr && environment->fishLocation == gameStateSO->currentFishLocation &&
      environment->timeOfDay == gameStateSO->currentTimeOfDay) {
    return;  // the same scenery drifts on across stages
  }
  environment = environmentCollection->Find(gameStateSO->currentFishLocation, gameStateSO->currentTimeOfDay);
  // The list is kept from one environment to the next, so this covers the templates of earlier
  // ones too.
  for (const Backdrop* used : backdropTemplates) dynamicPoolSO->ReturnAllObjectsToPool(*used);
  isFirst = true;
  SpawnBackdrop();
}

void BackdropSpawner::FillPools() {
  std::size_t templates = 0;
  for (const EnvironmentCollection::Environment& e : environmentCollection->environments) {
    // Find gives the first environment listed for a combination, so a later duplicate fails this
    // test and gets no pool.
    if (environmentCollection->Find(e.fishLocation, e.timeOfDay) != &e) continue;  // never shown
    const EnvironmentCollection::BackdropClass* kind = e.Backdrops(backdropType);
    if (kind == nullptr) continue;
    for (const Backdrop* piece : kind->backdropTypeTemplates) {
      if (piece == nullptr) continue;
      dynamicPoolSO->FillPool(*piece, &transform(), POOL_LIMIT, POOL_LIMIT);
      ++templates;
    }
  }
  // A template shared by several environments is counted more than once, which only reserves spare
  // room.
  backdropTemplates.reserve(templates);
}

std::int64_t BackdropSpawner::PieceFrames() const {
  // When LateUpdate has just raised frames_ to 51, a piece asking within the same pass still gets
  // 50; after the pass it gets 51.
  const bool countedInThisPass = countedFrame_ == engine::Time::frameCount() && scene().lateUpdatesRunning();
  return countedInThisPass ? frames_ - 1 : frames_;
}

void BackdropSpawner::LateUpdate() {
  ++frames_;
  countedFrame_ = engine::Time::frameCount();
}

void BackdropSpawner::Update() {
  if (lastBackdropSpawned == nullptr) return;
  // With the defaults the threshold is -3 - 10 = -13: a last piece at -12.9 brings a new one, at
  // -13.5 it does not.
  if (lastBackdropSpawned->Position().x > static_cast<float>(firstXPosition) - spawnDistance) SpawnBackdrop();
}

Backdrop* BackdropSpawner::SpawnBackdrop() {
  const EnvironmentCollection::BackdropClass* kind = environment != nullptr ? environment->Backdrops(backdropType)
                                                                            : nullptr;
  if (kind == nullptr || kind->backdropTypeTemplates.empty()) return nullptr;
  const auto count = static_cast<int>(kind->backdropTypeTemplates.size());
  const Backdrop* chosen = kind->backdropTypeTemplates[static_cast<std::size_t>(random.Range(0, count))];
  if (chosen == nullptr) return nullptr;
  if (std::find(backdropTemplates.begin(), backdropTemplates.end(), chosen) == backdropTemplates.end()) {
    backdropTemplates.push_back(chosen);
  }
  const float height = random.Range(kind->randomMinHeight, kind->randomMaxHeight);
  const float spread = random.Range(-kind->distanceSpread, kind->distanceSpread);

  Backdrop* piece = dynamicPoolSO->GetObjectFromPool(*chosen, &transform(), POOL_LIMIT);
  // Set ahead of Init, which takes this spawner's count as the piece's starting point.
  piece->conveyor = this;
  if (isFirst) {
    piece->Init({static_cast<float>(firstXPosition), height});
    isFirst = false;
  } else {
    // Position applies the last piece's pending moves first, so the gap is measured from where it
    // stands now. From -5, with distance 8 and spread 1.5, the new piece goes to -14.5.
    const float lastX = lastBackdropSpawned->Position().x;
    piece->Init({lastX - kind->backdropDistance - spread, height});
  }
  lastBackdropSpawned = piece;
  return piece;
}

}  // namespace driftline
