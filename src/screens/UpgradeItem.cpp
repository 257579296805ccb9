/*
 * Holds the purchase and the label handling shared by the upgrade rows. A press asks the derived
 * row for its cost and top level, lets it raise the level, then takes the gold, announces the
 * change and saves. The derived Init methods build their texts in the shared buffers and end in
 * either ShowTopLevel or ShowCost, which undo each other's visibility changes.
 */
#include "screens/UpgradeItem.h"

#include <fmt/format.h>

#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/Require.h"

namespace driftline {

UpgradeItem::UpgradeItem(const References& required) : playerPrefSO(required.playerPrefSO) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "UpgradeItem needs playerPrefSO");
}

void UpgradeItem::OnLevelUpButtonClick() {
  UserModel& user = playerPrefSO->userModel;
  // Read before RaiseLevel, because the cost follows the current level and would afterwards be
  // that of the level after.
  const BigDouble cost = NextLevelCost();
  // The button stays pressable while it looks disabled.
  if (AtTopLevel() || user.gold < cost) return;
  RaiseLevel();
  user.gold -= cost;
  if (updateGoldEvent != nullptr) updateGoldEvent->Raise(-cost);
  if (playSfxSoundEffectEvent != nullptr && levelUpSoundEffect != nullptr) {
    playSfxSoundEffectEvent->Raise(levelUpSoundEffect);
  }
  // Saved only once both the level and the gold have changed, so the record never holds one
  // without the other.
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
}

const std::string& UpgradeItem::Localized(const char* key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  return service->GetTextByKey(key);
}

void UpgradeItem::ShowLevel(int levelIndex) {
  if (levelTitleText != nullptr) levelTitleText->SetText("Lv");
  levelBuffer_.clear();
  // Shows the zero-based index counted from one, so 0 reads "1"; widening first keeps the addition
  // from overflowing an int.
  fmt::format_to(std::back_inserter(levelBuffer_), "{}", int64_t{levelIndex} + 1);
  SetText(levelText, levelBuffer_);
}

void UpgradeItem::ShowTopLevel() {
  nextBuffer_.clear();
  SetText(nextLevelAttackText, nextBuffer_);
  if (goldText != nullptr) goldText->gameObject().SetActive(false);
  if (buttonImage != nullptr) buttonImage->gameObject().SetActive(false);
  if (maxText != nullptr) maxText->SetActive(true);
}

void UpgradeItem::ShowCost(const BigDouble& cost) {
  goldBuffer_.clear();
  AppendAmount(cost, goldBuffer_);
  SetText(goldText, goldBuffer_);
  if (goldText != nullptr) goldText->gameObject().SetActive(true);
  if (buttonImage != nullptr) {
    // Gold equal to the cost counts as enough, matching the check in OnLevelUpButtonClick.
    buttonImage->sprite = playerPrefSO->userModel.gold >= cost ? enabledButtonSprite : disabledButtonSprite;
    buttonImage->gameObject().SetActive(true);
  }
  if (maxText != nullptr) maxText->SetActive(false);
}

void UpgradeItem::AppendAmount(const BigDouble& value, std::string& out) const {
  playerPrefSO->AppendAmount(value, out);
}

void UpgradeItem::SetText(engine::Text* label, const std::string& text) {
  // An unchanged text is not set again.
  if (label != nullptr && label->text() != text) label->SetText(std::string_view(text));
}

}  // namespace driftline
