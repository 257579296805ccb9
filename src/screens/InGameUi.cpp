#include "screens/InGameUi.h"

#include <fmt/format.h>

#include <iterator>

#include "core/GameStateSO.h"
#include "core/GameUtil.h"
#include "core/PlayerPrefSO.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/DynamicPoolSO.h"
#include "perks/ActivePerksItem.h"
#include "perks/PerkCollection.h"
#include "screens/LocalizationService.h"

namespace driftline {

namespace {

void SetVisible(engine::GameObject* object, bool visible) {
  if (object != nullptr) object->SetActive(visible);
}

void SetLabel(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->SetText(std::string_view(text));
}

}  // namespace

void InGameUi::OpenMenu() {
  Menu::OpenMenu();
  activePerksItems.clear();
  if (activePerksItemTemplate != nullptr) activePerksItemTemplate->gameObject().SetActive(false);
  // The bar is hidden before the refresh, so an ad perk that is running now shows at once.
  SetVisible(perkBg, false);
  adPerkModel = nullptr;
  RefreshPlayerInfo();
}

void InGameUi::UpdateLocalization() {
  Menu::UpdateLocalization();
  UpdateFishHp();
  UpdateDps();
}

void InGameUi::RefreshPlayerInfo() {
  UpdateStage();
  UpdateGold();
  for (std::int64_t perkID : playerPrefSO->activePerks) AddPerk(perkID);
}

void InGameUi::UpdateStage() {
  const UserModel& user = playerPrefSO->userModel;
  stageBuffer.clear();
  fmt::format_to(std::back_inserter(stageBuffer), "{0}", user.GameStage() + 1);
  SetLabel(stageText, stageBuffer);
  subStageBuffer.clear();
  fmt::format_to(std::back_inserter(subStageBuffer), "{0}/10", user.GameSubStage() + 1);
  SetLabel(subStageText, subStageBuffer);
  UpdateFishHp();

  bool boss = gameStateSO->isBossStage;
  if (stageTextBg != nullptr) stageTextBg->sprite = boss ? bossStageTextBgSprite : normalStageTextBgSprite;
  SetVisible(bossAlert, boss);
  if (bossScreenEffect != nullptr) {
    if (boss) {
      bossScreenEffect->Play();
    } else {
      bossScreenEffect->Stop();
    }
  }
  if (stageText != nullptr) stageText->gameObject().SetActive(!boss);
  SetVisible(bossSliderHandle, boss);
  SetVisible(bossFishMeterBg, boss);
  SetVisible(leaveBossStageButton, boss);
  SetVisible(bossStageButton, user.CanSkipToBossStage());
}

void InGameUi::UpdateGold() {
  goldBuffer.clear();
  playerPrefSO->userModel.gold.AppendGameNotation(goldBuffer);
  SetLabel(goldText, goldBuffer);
}

void InGameUi::UpdateFishHp() {
  const BigDouble& full = gameStateSO->fishFullHp;
  const BigDouble& current = gameStateSO->FishCurrentHp();
  if (fishMeter != nullptr) {
    // No fish set up yet (a language change before the first one): an empty meter.
    double taken = full > BigDouble::Zero ? ((full - current) / full).ToDouble() : 0;
    fishMeter->SetValueWithoutNotify(static_cast<float>(taken));
  }
  if (fishHpText == nullptr) return;
  fishHpBuffer.clear();
  current.AppendGameNotation(fishHpBuffer);
  fishHpBuffer += " <size=15>";
  fishHpBuffer += Localized("Metres Left");
  fishHpBuffer += "</size >";
  SetLabel(fishHpText, fishHpBuffer);
}

void InGameUi::UpdateDps() {
  dpsBuffer.clear();
  playerPrefSO->Dps().AppendGameNotation(dpsBuffer);
  dpsBuffer += ' ';
  dpsBuffer += Localized("m per second");
  SetLabel(dpsText, dpsBuffer);
}

void InGameUi::AddPerk(std::int64_t perkID) {
  const PerkModel* perk = perkCollection->Get(perkID);
  const UserPerkModel* entry = playerPrefSO->userModel.GetPerk(perkID);
  if (perk == nullptr || entry == nullptr) return;

  if (perk->isAdsPerk) {
    adPerkModel = perk;
    adPerkEndTime = entry->endTime;
    shownAdPerkSeconds = -1;
    SetVisible(perkBg, true);
    UpdateAdPerkBar();
    return;
  }

  ActivePerksItem* item = nullptr;
  auto found = activePerksItems.find(perkID);
  if (found != activePerksItems.end()) {
    item = found->second;
    item->gameObject().SetActive(true);
  } else {
    item = dynamicPoolSO->GetObjectFromPool(*activePerksItemTemplate, activePerksItemTemplateHolder,
                                            ACTIVE_PERK_POOL_LIMIT);
    item->transform().SetAsLastSibling();
    activePerksItems.emplace(perkID, item);
    item->Init(*perk);
  }
  item->Refresh(entry->endTime);
}

void InGameUi::SkipToBossStage() {
  playerPrefSO->userModel.NextStage(true);
  gameStateSO->InitStageStats();
  if (initStageEvent != nullptr) initStageEvent->Raise();
}

void InGameUi::LeaveBossStage() {
  playerPrefSO->userModel.PreviousStage();
  gameStateSO->InitStageStats();
  if (initStageEvent != nullptr) initStageEvent->Raise();
}

void InGameUi::Update() {
  if (perkBg != nullptr && perkBg->activeSelf()) UpdateAdPerkBar();
}

void InGameUi::UpdateAdPerkBar() {
  if (adPerkModel == nullptr) {
    SetVisible(perkBg, false);
    return;
  }
  const double secondsLeft = (adPerkEndTime - engine::Clock::Current().Now()).TotalSeconds();
  const auto remaining = static_cast<float>(secondsLeft);
  const int seconds = GameUtil::TruncateSeconds(secondsLeft);  // toward zero: 0.4 s left shows 0
  if (seconds != shownAdPerkSeconds) {
    shownAdPerkSeconds = seconds;
    perkBuffer.clear();
    fmt::format_to(std::back_inserter(perkBuffer), "{0} ({1}s)", Localized(adPerkModel->description.c_str()), seconds);
    SetLabel(perkDescriptionText, perkBuffer);
  }
  if (perkDurationSlider != nullptr) {
    float duration = adPerkModel->duration;
    perkDurationSlider->SetValueWithoutNotify(duration > 0 ? remaining / duration : 0);
  }
  if (remaining < 0) SetVisible(perkBg, false);
}

const std::string& InGameUi::Localized(const char* key) const {
  const LocalizationService* service =
      localizationService != nullptr ? localizationService : LocalizationService::Instance();
  return service->GetTextByKey(key);
}

}  // namespace driftline
