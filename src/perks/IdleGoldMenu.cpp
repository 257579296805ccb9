#include "perks/IdleGoldMenu.h"

#include <algorithm>

#include "core/FishCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "perks/RewardedVideo.h"

namespace driftline {

std::int64_t IdleGoldMenu::CountedSeconds(std::int64_t offlineTime) {
  const std::int64_t seconds = std::clamp<std::int64_t>(offlineTime, 0, maxIdleTime);
  return static_cast<std::int64_t>(static_cast<float>(seconds));
}

void IdleGoldMenu::OpenMenu(std::int64_t offlineTime) {
  Menu::OpenMenu();
  // Away again with the last offer still unclaimed (sent to the background over it): the
  // new absence adds to it rather than taking its place.
  awaySeconds_ = CountedSeconds((claimable_ ? awaySeconds_ : 0) +
                                std::clamp<std::int64_t>(offlineTime, 0, maxIdleTime));
  const float multiplier = playerPrefSO->combinedIdleGoldMultiplier;
  const BigDouble fishPerSecond = FishCollection::GetFishFullHp(playerPrefSO->userModel.GameStage(), false);
  const BigDouble rate = BigDouble::Min(fishPerSecond, playerPrefSO->IdleDps());
  goldToBeEarned = BigDouble(static_cast<double>(awaySeconds_)) * rate * BigDouble(static_cast<double>(multiplier));
  claimable_ = true;

  if (idleGoldText != nullptr) {
    amountText_.clear();
    playerPrefSO->AppendAmount(goldToBeEarned, amountText_);
    idleGoldText->SetText(amountText_);
  }
  const bool boosted = multiplier > 1;
  if (goldBg != nullptr) goldBg->sprite = boosted ? goldDoubleBgSprite : goldNormalBgSprite;
  if (doubleAmountPerkText != nullptr) doubleAmountPerkText->SetActive(boosted);
  if (videoAdsButton != nullptr) videoAdsButton->Init([this] { OnAdsFinish(); });
}

void IdleGoldMenu::ClaimGold() {
  // One offer pays once: a second press, or a video reported after the claim, adds nothing.
  if (!claimable_) return;
  claimable_ = false;
  UserModel& user = playerPrefSO->userModel;
  user.gold = user.gold + goldToBeEarned;
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
  if (updateGoldEvent != nullptr) updateGoldEvent->Raise(goldToBeEarned);
  Menu::CloseMenu();
}

void IdleGoldMenu::CloseMenu() {
  claimable_ = false;
  Menu::CloseMenu();
}

void IdleGoldMenu::OnAdsFinish() {
  if (!claimable_) return;
  goldToBeEarned = goldToBeEarned * BigDouble(2.0);
  ClaimGold();
}

}  // namespace driftline
