/*
 * Shows the gem reward and the day's video count, and pays the reward out. Init fills the texts,
 * enables the button while videos are left and hands OnAdsFinish to the video button. A finished
 * video adds the gems, raises the count, saves, raises the events and runs Init again to show the
 * new state. playerPrefSO is used without a check, so it must be set before Init.
 */
#include "store/WatchAdsForGemItem.h"

#include <fmt/format.h>

#include "core/PlayerPrefSO.h"
#include "core/UserModel.h"
#include "engine/runtime/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/VideoAdsButton.h"

namespace driftline {

void WatchAdsForGemItem::Init() {
  if (gemText != nullptr) gemText->SetText(fmt::format("{0}", WATCH_ADS_FOR_GEM_REWARD));
  const UserModel& user = playerPrefSO->userModel;
  if (limitText != nullptr) {
    limitText->SetText(fmt::format("{0}/{1}", user.WatchAdsForGemCount(), UserModel::WATCH_ADS_FOR_GEM_DAILY_LIMIT));
  }
  if (button != nullptr) button->SetInteractable(user.CanWatchAdsForGem());
  if (videoAdsButton != nullptr) videoAdsButton->Init([this] { OnAdsFinish(); });
}

void WatchAdsForGemItem::OnAdsFinish() {
  UserModel& user = playerPrefSO->userModel;
  // Asked again here because the button's state dates from the last Init.
  if (!user.CanWatchAdsForGem()) {
    engine::Log::Warning("Gem video finished past the daily limit; no gems");
    Init();
    return;
  }
  user.gem = user.gem + BigDouble(WATCH_ADS_FOR_GEM_REWARD);
  user.SetWatchAdsForGemCount(user.WatchAdsForGemCount() + 1);
  // Gems and count are both changed before this save, so the record gets the reward together with
  // the video that used up a turn.
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
  if (updateGemEvent != nullptr) updateGemEvent->Raise();
  Init();
}

void WatchAdsForGemItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(gemText);
  map.Remap(limitText);
  map.Remap(button);
  map.Remap(videoAdsButton);
}

}  // namespace driftline
