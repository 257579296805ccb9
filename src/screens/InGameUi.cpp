/*
 * Drives the in-game display of stage, gold, fish meter, DPS and active perks. AddInGameUi creates
 * it and subscribes its methods to the event channels; these read the current state from
 * playerPrefSO and gameStateSO and rewrite their labels. Two things run over time in Update: the
 * gold count-up, while goldTicking_ is set, and the ad perk bar, while perkBg is active. The stage
 * buttons change the state first and raise initStageEvent last, which leads back to UpdateStage.
 */
#include "screens/InGameUi.h"

#include <fmt/format.h>

#include <iterator>

#include "core/GameStateSO.h"
#include "primitives/GameUtil.h"
#include "core/PlayerPrefSO.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "perks/ActivePerksItem.h"
#include "perks/PerkCollection.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"

namespace driftline {

namespace {

// This helper and SetLabel accept null, so a display without some of its widgets still works.
void SetVisible(engine::GameObject* object, bool visible) {
  if (object != nullptr) object->SetActive(visible);
}

void SetLabel(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->SetText(std::string_view(text));
}

}  // namespace

InGameUi::InGameUi(const References& required)
    : dynamicPoolSO(required.dynamicPoolSO),
      gameStateSO(required.gameStateSO),
      playerPrefSO(required.playerPrefSO),
      perkCollection(required.perkCollection) {
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "InGameUi needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "InGameUi needs gameStateSO");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "InGameUi needs playerPrefSO");
  DRIFTLINE_REQUIRE(perkCollection != nullptr, "InGameUi needs perkCollection");
}

InGameUi* AddInGameUi(engine::GameObject& object, const InGameUi::References& required, ChannelCatalogue& c) {
  auto* hud = object.AddComponent<InGameUi>(required);
  hud->initStageEvent = &c.initStageEvent;
  hud->SetOnCloseMenuEvent(&c.onCloseMenuEvent);
  hud->SetOpenMenuEvent(&c.openMenuEvent);

  // The channel that the stage buttons raise is also heard here, so a button press redraws the
  // stage through the same path as any other stage start.
  Listen(c.initStageEvent, hud, &InGameUi::UpdateStage);
  Listen(c.updateFishHpEvent, hud, &InGameUi::UpdateFishHp);
  Listen(c.updateDpsEvent, hud, &InGameUi::UpdateDps);
  Listen(hud->gameObject(), c.updateGoldEvent, [hud](BigDouble change) { hud->OnGoldChanged(change); });
  Listen(c.addPerkEvent, hud, &InGameUi::AddPerk);
  Listen(c.refreshPlayerInfoEvent, hud, &InGameUi::RefreshPlayerInfo);
  Listen(c.updateNumberStyleEvent, hud, &InGameUi::UpdateAmounts);
  return hud;
}

void InGameUi::OpenMenu() {
  Menu::OpenMenu();
  // Forgetting the items makes AddPerk fetch and initialize one for each running perk again.
  activePerksItems_.clear();
  if (activePerksItemTemplate != nullptr) activePerksItemTemplate->gameObject().SetActive(false);
  // The bar is hidden before the refresh, so an ad perk that is running now shows at once.
  SetVisible(perkBg, false);
  adPerkModel_ = nullptr;
  RefreshPlayerInfo();
}

// Chinese units change script with the language, so the gold is written again too.
void InGameUi::UpdateLocalization() {
  Menu::UpdateLocalization();
  UpdateAmounts();
}

// Rewrites the amounts whose notation follows the number style. A gold count-up in progress ends
// here at the full amount.
void InGameUi::UpdateAmounts() {
  UpdateGold();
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
  stageBuffer_.clear();
  // Stages count from 0 inside and from 1 on screen: stage 4, sub-stage 9 reads 5 and 10/10.
  fmt::format_to(std::back_inserter(stageBuffer_), "{0}", user.GameStage() + 1);
  SetLabel(stageText, stageBuffer_);
  subStageBuffer_.clear();
  fmt::format_to(std::back_inserter(subStageBuffer_), "{0}/10", user.GameSubStage() + 1);
  SetLabel(subStageText, subStageBuffer_);
  UpdateFishHp();

  // The boss flag comes from gameStateSO, not from the sub-stage, so InitStageStats has to run
  // before this.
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
  // A boss stage hides the stage number and shows the boss widgets in its place.
  if (stageText != nullptr) stageText->gameObject().SetActive(!boss);
  SetVisible(bossSliderHandle, boss);
  SetVisible(bossFishMeterBg, boss);
  SetVisible(leaveBossStageButton, boss);
  SetVisible(bossStageButton, user.CanSkipToBossStage());
}

// Shows the true amount at once and stops any count-up, so that the next Update does not overwrite
// it.
void InGameUi::UpdateGold() {
  goldTicking_ = false;
  ShowGold(playerPrefSO->userModel.gold);
}

void InGameUi::OnGoldChanged(BigDouble change) {
  // Spending, or a change of zero, is shown without counting.
  if (!(change > BigDouble::Zero)) {
    UpdateGold();
    return;
  }
  // A second catch before the first has landed counts on from what is shown.
  tickFrom_ = shownGold_;
  tickStart_ = engine::Time::unscaledTime();
  // Nothing is written yet; Update calls TickGold from the next frame on.
  goldTicking_ = true;
}

// Moves the shown gold in a straight line from tickFrom_ to the player's current gold, which is
// read anew each time. Going from 100 to 200, it shows 150 when half of GOLD_TICK_SECONDS has
// passed after the delay.
void InGameUi::TickGold() {
  const BigDouble& gold = playerPrefSO->userModel.gold;
  const double seconds = engine::Time::unscaledTime() - tickStart_ - GOLD_TICK_DELAY;
  // Also ends early if gold was spent meanwhile and is no longer above the starting amount, as
  // there is nothing left to count up.
  if (seconds >= GOLD_TICK_SECONDS || !(gold > tickFrom_)) {
    UpdateGold();
    return;
  }
  // Still within the delay: the old amount stays on screen.
  if (seconds <= 0) return;
  ShowGold(tickFrom_ + (gold - tickFrom_) * BigDouble(seconds / GOLD_TICK_SECONDS));
}

// The only place that writes the gold label, so shownGold_ always matches it and a new count-up
// can start from there.
void InGameUi::ShowGold(const BigDouble& gold) {
  shownGold_ = gold;
  goldBuffer_.clear();
  playerPrefSO->AppendAmount(gold, goldBuffer_);
  SetLabel(goldText, goldBuffer_);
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
  fishHpBuffer_.clear();
  playerPrefSO->AppendAmount(current, fishHpBuffer_);
  fishHpBuffer_ += " <size=15>";
  fishHpBuffer_ += Localized(metresLeft_);
  fishHpBuffer_ += "</size >";
  SetLabel(fishHpText, fishHpBuffer_);
}

void InGameUi::UpdateDps() {
  dpsBuffer_.clear();
  playerPrefSO->AppendAmount(playerPrefSO->Dps(), dpsBuffer_);
  dpsBuffer_ += ' ';
  dpsBuffer_ += Localized(perSecond_);
  SetLabel(dpsText, dpsBuffer_);
}

// Safe to call again for a running perk: it reuses the item and only updates the end time. A perk
// missing from the catalogue or from the player's data is ignored.
void InGameUi::AddPerk(std::int64_t perkID) {
  const PerkModel* perk = perkCollection->Get(perkID);
  const UserPerkModel* entry = playerPrefSO->userModel.GetPerk(perkID);
  if (perk == nullptr || entry == nullptr) return;

  if (perk->isAdsPerk) {
    adPerkModel_ = perk;
    adPerkEndTime_ = entry->endTime;
    // No running perk has -1 seconds left, so the text is written even if the new perk has the
    // same seconds left as the last.
    shownAdPerkSeconds_ = -1;
    SetVisible(perkBg, true);
    // Called at once, so a perk that is already over hides the bar again in the same call.
    UpdateAdPerkBar();
    return;
  }

  ActivePerksItem* item = nullptr;
  auto found = activePerksItems_.find(perkID);
  if (found != activePerksItems_.end()) {
    item = found->second;
    item->gameObject().SetActive(true);
  } else {
    item = dynamicPoolSO->GetObjectFromPool(*activePerksItemTemplate, activePerksItemTemplateHolder,
                                            ACTIVE_PERK_POOL_LIMIT);
    item->transform().SetAsLastSibling();
    activePerksItems_.emplace(perkID, item);
    // Needed once per item; later calls go straight to Refresh.
    item->Init(*perk);
  }
  item->Refresh(entry->endTime);
}

void InGameUi::SkipToBossStage() {
  playerPrefSO->userModel.NextStage(true);
  // The order matters: the stats follow the new stage, and listeners of the event read both.
  gameStateSO->InitStageStats();
  if (initStageEvent != nullptr) initStageEvent->Raise();
}

void InGameUi::LeaveBossStage() {
  playerPrefSO->userModel.PreviousStage();
  gameStateSO->InitStageStats();
  if (initStageEvent != nullptr) initStageEvent->Raise();
}

void InGameUi::Update() {
  if (goldTicking_) TickGold();
  // A hidden bar costs nothing; AddPerk shows it again.
  if (perkBg != nullptr && perkBg->activeSelf()) UpdateAdPerkBar();
}

void InGameUi::UpdateAdPerkBar() {
  if (adPerkModel_ == nullptr) {
    SetVisible(perkBg, false);
    return;
  }
  const double secondsLeft = (adPerkEndTime_ - engine::Clock::Current().Now()).TotalSeconds();
  const auto remaining = static_cast<float>(secondsLeft);
  const int seconds = GameUtil::TruncateSeconds(secondsLeft);  // toward zero: 0.4 s left shows 0
  // Update gets here each frame, but the text changes only once a second, so it is formatted only
  // then.
  if (seconds != shownAdPerkSeconds_) {
    shownAdPerkSeconds_ = seconds;
    perkBuffer_.clear();
    fmt::format_to(std::back_inserter(perkBuffer_), "{0} ({1}s)", Localized(adPerkModel_->description.c_str()),
                   seconds);
    SetLabel(perkDescriptionText, perkBuffer_);
  }
  if (perkDurationSlider != nullptr) {
    float duration = adPerkModel_->duration;
    // The slider uses the exact time and moves smoothly: 15 s left of 30 gives 0.5. A duration of
    // zero gives 0 instead of a division by zero.
    perkDurationSlider->SetValueWithoutNotify(duration > 0 ? remaining / duration : 0);
  }
  if (remaining < 0) SetVisible(perkBg, false);
}

// Both overloads prefer the service set on this object and fall back on the process-wide one.
const std::string& InGameUi::Localized(const char* key) const {
  const LocalizationService* service = localizationService != nullptr ? localizationService
                                                                      : LocalizationService::Instance();
  return service->GetTextByKey(key);
}

const std::string& InGameUi::Localized(KeptText& text) const {
  const LocalizationService* service = localizationService != nullptr ? localizationService
                                                                      : LocalizationService::Instance();
  return text.Get(*service);
}

}  // namespace driftline
