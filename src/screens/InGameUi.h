#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/runtime/DateTime.h"
#include "framework/Menu.h"
#include "localization/KeptText.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvent.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class Slider;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace driftline {

class ActivePerksItem;
class ChannelCatalogue;
class DynamicPoolSO;
class GameStateSO;
class LocalizationService;
class PerkCollection;
class PlayerPrefSO;
struct PerkModel;

// The screen that stays open under every other while the player fishes: stage, gold, the
// fish's metres left, the damage per second, the running perks and the boss-stage buttons.
class InGameUi : public engine::ComponentOf<InGameUi, Menu> {
 public:
  static constexpr int ACTIVE_PERK_POOL_LIMIT = 100;
  // A catch's gold counts up on the counter as its coins land there: from the first coin's
  // arrival, over the time the others take.
  static constexpr float GOLD_TICK_DELAY = 0.55f;
  static constexpr float GOLD_TICK_SECONDS = 0.35f;

  // What it cannot work without, passed at construction.
  struct References {
    DynamicPoolSO* dynamicPoolSO = nullptr;
    GameStateSO* gameStateSO = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    const PerkCollection* perkCollection = nullptr;
  };
  explicit InGameUi(const References& required);

  GameEvent* initStageEvent = nullptr;
  DynamicPoolSO* const dynamicPoolSO;
  GameStateSO* const gameStateSO;
  PlayerPrefSO* const playerPrefSO;
  const PerkCollection* const perkCollection;
  // nullptr: the process-wide service.
  const LocalizationService* localizationService = nullptr;

  engine::Slider* fishMeter = nullptr;
  engine::Text* fishHpText = nullptr;
  engine::GameObject* bossFishMeterBg = nullptr;
  engine::GameObject* bossSliderHandle = nullptr;
  engine::Text* stageText = nullptr;
  engine::Text* subStageText = nullptr;
  engine::Image* stageTextBg = nullptr;
  const engine::Sprite* normalStageTextBgSprite = nullptr;
  const engine::Sprite* bossStageTextBgSprite = nullptr;
  engine::GameObject* bossAlert = nullptr;
  engine::ParticleSystem* bossScreenEffect = nullptr;
  engine::Text* goldText = nullptr;
  engine::Text* dpsText = nullptr;
  engine::GameObject* bossStageButton = nullptr;
  engine::GameObject* leaveBossStageButton = nullptr;
  engine::GameObject* perkBg = nullptr;
  engine::Slider* perkDurationSlider = nullptr;
  engine::Text* perkDescriptionText = nullptr;
  ActivePerksItem* activePerksItemTemplate = nullptr;
  engine::Transform* activePerksItemTemplateHolder = nullptr;

  using Menu::OpenMenu;
  void OpenMenu() override;
  void UpdateLocalization() override;

  void RefreshPlayerInfo();
  void UpdateStage();
  // Shows the record's gold at once.
  void UpdateGold();
  // The gold changed by the amount (updateGoldEvent): a gain counts up to the record's gold,
  // anything else shows at once. Only the shown number moves; the record is as it was.
  void OnGoldChanged(BigDouble change);
  const BigDouble& ShownGold() const { return shownGold_; }
  bool IsGoldTicking() const { return goldTicking_; }
  void UpdateFishHp();
  void UpdateDps();
  // Writes every amount again: the number style or its script changed.
  void UpdateAmounts();
  void AddPerk(std::int64_t perkID);
  void SkipToBossStage();
  void LeaveBossStage();

  const PerkModel* AdPerkModel() const { return adPerkModel_; }
  const std::unordered_map<std::int64_t, ActivePerksItem*>& ActivePerksItems() const { return activePerksItems_; }

 protected:
  void Update() override;

 private:
  const std::string& Localized(const char* key) const;
  const std::string& Localized(KeptText& text) const;
  void UpdateAdPerkBar();
  void ShowGold(const BigDouble& gold);
  void TickGold();

  std::unordered_map<std::int64_t, ActivePerksItem*> activePerksItems_;
  BigDouble shownGold_;
  BigDouble tickFrom_;
  double tickStart_ = 0;  // real seconds
  bool goldTicking_ = false;
  const PerkModel* adPerkModel_ = nullptr;
  engine::DateTime adPerkEndTime_;
  int shownAdPerkSeconds_ = -1;  // the caption is rewritten only when its number changes
  // Label texts are built in kept buffers: the hit points change every frame of a boss,
  // the others with every catch, and a reused buffer does not allocate.
  std::string fishHpBuffer_;
  std::string goldBuffer_;
  std::string dpsBuffer_;
  std::string stageBuffer_;
  std::string subStageBuffer_;
  std::string perkBuffer_;
  // The hit points' and the damage's units, rewritten with every hit.
  KeptText metresLeft_{"Metres Left"};
  KeptText perSecond_{"m per second"};
};

// The HUD as the scene has it: its channels are the catalogue's and its handlers listen to
// theirs. The composition adds it through this.
InGameUi* AddInGameUi(engine::GameObject& object, const InGameUi::References& required, ChannelCatalogue& channels);

}  // namespace driftline
