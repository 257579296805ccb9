#include "perks/BirdAdsConfirmationMenu.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/PerkModel.h"
#include "core/PlayerPrefSO.h"
#include "device/NumberFormat.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "perks/PerkCollection.h"
#include "perks/RewardedVideo.h"

namespace driftline {

namespace {

// A chance below 0 in the catalogue counts as none.
int ChanceOf(const PerkModel* perk) { return perk != nullptr ? std::max(perk->chanceOfGetting, 0) : 0; }

// "{0}s" with the seconds in the general number form: 60 as 60s, 30.5 as 30.5s.
std::string DurationText(float seconds) {
  std::string number = fmt::format("{}", seconds);
  const std::string& separator = device::NumberFormat::Current().decimalSeparator;
  if (auto point = number.find('.'); point != std::string::npos) number.replace(point, 1, separator);
  return fmt::format("{0}s", number);
}

}  // namespace

int BirdAdsConfirmationMenu::RollCount(const PerkCollection& perks) {
  int sum = 0;
  for (int64_t id : perks.adsPerks) {
    sum += ChanceOf(perks.Get(id));
    if (sum >= CHANCE_ROLLS) return CHANCE_ROLLS;
  }
  return sum;
}

int64_t BirdAdsConfirmationMenu::PerkForRoll(const PerkCollection& perks, int roll) {
  int sum = 0;
  for (int64_t id : perks.adsPerks) {
    sum += ChanceOf(perks.Get(id));
    if (roll < sum) return id;
  }
  return 0;
}

void BirdAdsConfirmationMenu::Init() {
  Menu::Init();
  if (videoAdsButton != nullptr) videoAdsButton->Init([this] { OnAdsFinish(); });
}

int64_t BirdAdsConfirmationMenu::DrawPerk() const {
  if (perkCollection == nullptr || perkCollection->adsPerks.empty()) return 0;
  const int rolls = RollCount(*perkCollection);
  if (rolls > 0) return PerkForRoll(*perkCollection, engine::Random::Range(0, rolls));
  // Chances that are all 0 leave the draw to chance alone.
  const int pick = engine::Random::Range(0, static_cast<int>(perkCollection->adsPerks.size()));
  return perkCollection->adsPerks[static_cast<std::size_t>(pick)];
}

void BirdAdsConfirmationMenu::OpenMenu() {
  Menu::OpenMenu();
  perkID = DrawPerk();
  if (perkID == 0) {
    engine::Log::Warning("The bird has no ad perk to offer");
    CloseMenu();
    return;
  }
  offerOpen_ = true;
  // Again on every opening: a wait cut short by the last close leaves the button ready.
  if (videoAdsButton != nullptr) videoAdsButton->Init([this] { OnAdsFinish(); });
  ShowOffer();
}

void BirdAdsConfirmationMenu::ShowOffer() {
  const PerkModel* model = perkCollection->Get(perkID);
  if (perkDescriptionText != nullptr) {
    perkDescriptionText->SetText(localization != nullptr ? localization->GetTextByKey(model->description)
                                                         : model->description);
  }
  if (durationText != nullptr) {
    // An instant perk pays at once; it has no time to show.
    durationText->gameObject().SetActive(!model->IsInstant());
    durationText->SetText(DurationText(model->duration));
  }
  if (perkIcon != nullptr) perkIcon->sprite = model->icon;
}

void BirdAdsConfirmationMenu::UpdateLocalization() {
  if (offerOpen_) ShowOffer();
}

void BirdAdsConfirmationMenu::CloseMenu() {
  offerOpen_ = false;
  Menu::CloseMenu();
  if (showBirdAdsCompleteEvent != nullptr) showBirdAdsCompleteEvent->Raise();
}

void BirdAdsConfirmationMenu::OnAdsFinish() {
  // A second report of the same video, or one after the offer closed, pays nothing.
  if (!offerOpen_ || perkCollection == nullptr || playerPrefSO == nullptr) return;
  const PerkModel* model = perkCollection->Get(perkID);
  if (model == nullptr) return;
  offerOpen_ = false;
  UserModel& user = playerPrefSO->userModel;
  const BigDouble gold = user.LevelUpCost() * BigDouble(static_cast<double>(model->instantLevelUpCostTimesGold));
  user.AddPerk(*model);
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
  if (updateGoldEvent != nullptr) updateGoldEvent->Raise(gold);
  if (updateGemEvent != nullptr) updateGemEvent->Raise();
  if (addPerkEvent != nullptr) addPerkEvent->Raise(perkID);
  CloseMenu();
}

}  // namespace driftline
