/*
 * Shows one perk for sale and carries out its purchase. Init binds the item to a perk, and Update
 * then switches between the buy button and the countdown. A click leads either to the
 * not-enough-gems dialog or to a confirmation whose callback is BuyPerk, which pays, saves and
 * then raises the events. The text built by Init is reused in both messages.
 */
#include "store/PerkItem.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <cmath>

#include "core/PerkModel.h"
#include "core/PlayerPrefSO.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/GameUtil.h"
#include "primitives/MessageMenuData.h"

namespace driftline {
namespace {

// A translated text with its places filled; a text whose places do not fit is shown as it is.
std::string Fill(const std::string& format, const std::string& first, const std::string& second = "") {
  // The format comes from a translation and is checked only at run time, where a bad place throws.
  // An argument the text does not use is ignored, so "{0}" alone works too.
  try {
    return fmt::format(fmt::runtime(format), first, second);
  } catch (const fmt::format_error&) {
    return format;
  }
}

}  // namespace

// Without a localization service the key itself is shown.
std::string PerkItem::Text(const char* key) const {
  return localization != nullptr ? localization->GetTextByKey(key) : std::string(key);
}

// The payout is a multiple of the current level-up cost: a cost of 200 and a factor of 3 give 600.
// Other perks yield zero.
BigDouble PerkItem::InstantGold() const {
  if (perkModel == nullptr || perkModel->instantLevelUpCostTimesGold <= 0) return BigDouble::Zero;
  return playerPrefSO->userModel.LevelUpCost() * BigDouble(perkModel->instantLevelUpCostTimesGold);
}

void PerkItem::Init(const PerkModel& model) {
  // Only the pointer is kept, so the model must outlive its use here.
  perkModel = &model;
  // A pooled copy answers its own button, not the template's.
  if (gemButton != nullptr) {
    // Clearing first also keeps a repeated Init from stacking listeners, which would answer one
    // click several times.
    gemButton->onClick.RemoveAllListeners();
    gemButton->onClick.AddListener([this] { OnButtonClick(); });
  }
  description.clear();
  if (model.instantLevelUpCostTimesGold > 0) {
    std::string amount;
    playerPrefSO->AppendAmount(InstantGold(), amount);
    description = Fill("{0} {1}", amount, Text("Gold"));
  } else {
    description = Text(model.description.c_str());
  }
  if (descriptionText != nullptr) descriptionText->SetText(description);
  if (image != nullptr) image->sprite = model.icon;
  if (gemCostText != nullptr) {
    std::string cost;
    playerPrefSO->AppendAmount(BigDouble(model.gemCost), cost);
    gemCostText->SetText(cost);
  }
  // No countdown shows -1, so the next running Update writes the text even if the seconds match
  // those of the previous perk.
  shownSeconds_ = -1;
}

void PerkItem::Update() {
  if (perkModel == nullptr || playerPrefSO == nullptr) return;
  // The active set decides whether the perk runs; the user's record only supplies its end time.
  const bool running = playerPrefSO->activePerks.contains(perkModel->id);
  if (gemButton != nullptr) gemButton->gameObject().SetActive(!running);
  if (durationText == nullptr) return;
  durationText->gameObject().SetActive(running);
  if (!running) return;
  const UserPerkModel* entry = playerPrefSO->userModel.GetPerk(perkModel->id);
  if (entry == nullptr) return;
  const double left = (entry->endTime - engine::Clock::Current().Now()).TotalSeconds();
  // Fractions are dropped and a passed end time counts as zero: 59.9 shows 59 seconds, -2 shows 0.
  const int seconds = left > 0 ? static_cast<int>(left) : 0;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  durationText->SetText(Text("Purchased") + "\n" + GameUtil::ConvertToHMS(seconds, false));
}

void PerkItem::OpenNotEnoughGem() {
  // With a cost of 100 and 40 gems held, the dialog is opened with 60.
  const double shortfall = perkModel->gemCost - playerPrefSO->userModel.gem.ToDouble();
  if (openMenuWithLongDataEvent != nullptr && notEnoughGemMenuID != nullptr) {
    openMenuWithLongDataEvent->Raise(notEnoughGemMenuID->Value, static_cast<int64_t>(std::trunc(shortfall)));
  }
}

void PerkItem::OnButtonClick() {
  if (perkModel == nullptr) return;
  if (playerPrefSO->userModel.gem < BigDouble(perkModel->gemCost)) {
    OpenNotEnoughGem();
    return;
  }
  if (openMenuWithDataEvent == nullptr || messageMenuID == nullptr) return;
  MessageMenuData data;
  data.type = MessageType::Confirm;
  // The message uses the description from Init, so an instant gold amount reads the same as on the
  // item.
  data.message = Fill(Text("Confirm Buy {0} With {1} Gem?"), description, GameUtil::FormatDouble(perkModel->gemCost));
  // The callback captures this item, which must still exist when the dialog is confirmed.
  data.confirmCallBackFunction = [this] { BuyPerk(); };
  openMenuWithDataEvent->Raise(messageMenuID->Value, data);
}

// The gems are checked again: they may have gone since the dialog opened.
void PerkItem::BuyPerk() {
  if (perkModel == nullptr) return;
  UserModel& user = playerPrefSO->userModel;
  if (user.gem < BigDouble(perkModel->gemCost)) {
    OpenNotEnoughGem();
    return;
  }
  // Worked out before the record changes, so the gold event reports the payout at the level cost
  // of the moment of purchase; it is zero for other perks.
  const BigDouble gold = InstantGold();
  user.gem = user.gem - BigDouble(perkModel->gemCost);
  user.AddPerk(*perkModel);
  // Gems and perk are both in the record by now, so they are saved together, and listeners of the
  // events below find the finished state.
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
  if (addPerkEvent != nullptr) addPerkEvent->Raise(perkModel->id);
  if (updateGoldEvent != nullptr) updateGoldEvent->Raise(gold);
  if (updateGemEvent != nullptr) updateGemEvent->Raise();
  if (openMenuWithDataEvent != nullptr && messageMenuID != nullptr) {
    MessageMenuData data;
    data.type = MessageType::AutoClose;
    data.message = Fill(Text("Bought {0}!"), description);
    openMenuWithDataEvent->Raise(messageMenuID->Value, data);
  }
}

// Points the widget references of a copied item at the copy's own widgets; the shared events,
// profile and perk are left alone.
void PerkItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(image);
  map.Remap(descriptionText);
  map.Remap(durationText);
  map.Remap(gemButton);
  map.Remap(gemCostText);
}

}  // namespace driftline
