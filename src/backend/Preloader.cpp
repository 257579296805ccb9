/*
 * Prepares the shared state and catalogues when the scene starts, lets the game initialise, and
 * then brings the local record and the server's together. The preload is a chain of repeated
 * calls: PreloadData finds the first thing still missing, raises one request event and returns,
 * and NetworkManager's success event calls it again. No step counter is kept; the position in the
 * chain is read from gameStateSO and playerPrefSO, so a later call skips what is already there.
 * CompletePreload ends the chain by uploading, adopting the server's record or asking the player.
 */
#include "backend/Preloader.h"

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/NewFishDiscoverySO.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "perks/PerkCollection.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"
#include "engine/runtime/Log.h"
#include "localization/LocalizationService.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline {

Preloader::Preloader(const References& required)
    : gameStateSO(required.gameStateSO),
      dynamicPoolSO(required.dynamicPoolSO),
      followerCollection(required.followerCollection),
      fishCollection(required.fishCollection),
      perkCollection(required.perkCollection),
      environmentCollection(required.environmentCollection),
      playerPrefSO(required.playerPrefSO),
      newFishDiscoverySO(required.newFishDiscoverySO),
      initManagersEvent(required.initManagersEvent),
      initSceneEvent(required.initSceneEvent) {
  // StartUp and the preload steps use these references without testing them.
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "Preloader needs gameStateSO");
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "Preloader needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(followerCollection != nullptr, "Preloader needs followerCollection");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "Preloader needs fishCollection");
  DRIFTLINE_REQUIRE(perkCollection != nullptr, "Preloader needs perkCollection");
  DRIFTLINE_REQUIRE(environmentCollection != nullptr, "Preloader needs environmentCollection");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "Preloader needs playerPrefSO");
  DRIFTLINE_REQUIRE(newFishDiscoverySO != nullptr, "Preloader needs newFishDiscoverySO");
  DRIFTLINE_REQUIRE(initManagersEvent != nullptr, "Preloader needs initManagersEvent");
  DRIFTLINE_REQUIRE(initSceneEvent != nullptr, "Preloader needs initSceneEvent");
}

Preloader* AddPreloader(engine::GameObject& object, const Preloader::References& required, ChannelCatalogue& c) {
  auto* preloader = object.AddComponent<Preloader>(required);
  // The preload raises these channels without a null test, so a Preloader made in another way
  // needs them set too. messageMenuID and syncDataMenuID are not set here and must be in place
  // before a dialog opens.
  preloader->networkGetVersionEvent = &c.networkGetVersionEvent;
  preloader->networkRefreshTokenEvent = &c.networkRefreshTokenEvent;
  preloader->networkGetMeEvent = &c.networkGetMeEvent;
  preloader->preloadCompleteEvent = &c.preloadCompleteEvent;
  preloader->openMenuEvent = &c.openMenuEvent;
  preloader->openMenuWithDataEvent = &c.openMenuWithDataEvent;
  preloader->networkSaveMeEvent = &c.networkSaveMeEvent;
  preloader->refreshPlayerInfoEvent = &c.refreshPlayerInfoEvent;
  Listen(c.networkPreloadSuccessEvent, preloader, &Preloader::PreloadData);
  // NetworkManager::SaveMe raises this one when a save is asked for before the preload has
  // completed.
  Listen(c.preloadDataEvent, preloader, &Preloader::PreloadData);
  Listen(c.networkPreloadFailEvent, preloader, &Preloader::OnPreloadFail);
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
  environmentCollection->Init();
  perkCollection->Init();
  // Gem packs come last once their catalogue exists.

  playerPrefSO->ResetState();
  if (loadingText != nullptr) loadingText->SetActive(false);

  // Raised before the preload begins, so the game initialises from the local record and does not
  // wait for the server, whose answers come in later frames.
  initManagersEvent->Raise();
  initSceneEvent->Raise();

  PreloadData(true);
}

std::string Preloader::Text(const char* key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  return service != nullptr ? service->GetTextByKey(key) : std::string(key);
}

void Preloader::PreloadData(bool isLoadInBackground) {
  // A foreground load needs no loading text, as NetworkManager::Send opens the blocker for it.
  if (isLoadInBackground && loadingText != nullptr) loadingText->SetActive(true);
  // With a valid token that is not yet refreshed, a first start takes four calls: the version, the
  // token, the player's record, then completion. The background flag travels with each event and
  // comes back with the answer.
  if (!gameStateSO->serverRequiredVersion.has_value()) {
    engine::Log::Info("getting version");
    networkGetVersionEvent->Raise(isLoadInBackground);
    return;
  }
  if (!gameStateSO->CheckVersionIsUpToDate()) {
    MessageMenuData data;
    // The chain stops at this dialog. isPreloaded is not set, and SaveMe uploads nothing without
    // it, so an outdated app does not write to the server.
    data.type = MessageType::NoClose;
    data.message = Text(NOT_UP_TO_DATE_KEY);
    data.confirmButtonText = Text(UPDATE_GAME_KEY);
    data.confirmCallBackFunction = [this] { UpdateGame(); };
    openMenuWithDataEvent->Raise(messageMenuID->Value, data);
    return;
  }
  if (!playerPrefSO->IsAccessTokenValid()) {
    engine::Log::Error("access token invalid");
    // A player who has not signed in ends up here as well; the game goes on with the local record.
    OnPreloadFail();
    return;
  }
  if (!playerPrefSO->isRefreshedToken) {
    engine::Log::Info("refreshing token now");
    networkRefreshTokenEvent->Raise(isLoadInBackground);
    return;
  }
  if (!gameStateSO->tempServerUserModel.has_value()) {
    engine::Log::Info("getting me now");
    networkGetMeEvent->Raise(isLoadInBackground);
    return;
  }
  CompletePreload(isLoadInBackground);
}

void Preloader::CompletePreload(bool isLoadInBackground) {
  engine::Log::Info("before preload complete");
  // Has to be set before networkSaveMeEvent is raised. SaveMe would otherwise raise
  // preloadDataEvent, which leads straight back here, without end.
  gameStateSO->isPreloaded = true;
  if (loadingText != nullptr) loadingText->SetActive(false);
  preloadCompleteEvent->Raise();

  // A reference into the live record, not a copy: InitUserWithServerData may change it, so it must
  // not be read after that call. The server's record is present because PreloadData has tested for
  // it.
  const std::string& localSaveId = playerPrefSO->userModel.save_id;
  const std::string& serverSaveId = gameStateSO->tempServerUserModel->save_id;
  // Only two different, non-empty ids are a conflict for the player to settle. Local "a" with
  // server "b" opens the menu, "a" with "a" or with no server id uploads the local record, and no
  // local id adopts the server's record.
  if (!localSaveId.empty() && !serverSaveId.empty() && localSaveId != serverSaveId) {
    openMenuEvent->Raise(syncDataMenuID->Value);
  } else {
    if (localSaveId.empty()) {
      playerPrefSO->InitUserWithServerData(*gameStateSO->tempServerUserModel);
      networkSaveMeEvent->Raise(isLoadInBackground);
      refreshPlayerInfoEvent->Raise();
    } else {
      networkSaveMeEvent->Raise(isLoadInBackground);
    }
    // Only a foreground load reports success; the one at start-up stays silent.
    if (!isLoadInBackground) {
      MessageMenuData data;
      data.type = MessageType::AutoClose;
      data.message = Text(LOGIN_SUCCESSFUL_KEY);
      openMenuWithDataEvent->Raise(messageMenuID->Value, data);
    }
  }
  engine::Log::Info("preload complete");
}

void Preloader::OnPreloadFail() {
  engine::Log::Error("Preload Data Fail");
  if (loadingText != nullptr) loadingText->SetActive(false);
  // The same event as on success, so whoever waits for the preload goes on. isPreloaded stays
  // unset, which lets a later SaveMe start the chain again.
  preloadCompleteEvent->Raise();
}

void Preloader::UpdateGame() {
  engine::Log::Info("Opening the download page " + gameStateSO->DOWNLOAD_URL);
  if (openUrl) openUrl(gameStateSO->DOWNLOAD_URL);
}

}  // namespace driftline
