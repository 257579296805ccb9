#pragma once
#include <cstdint>

#include "framework/Menu.h"
#include "primitives/GameEvents.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;
class PerkCollection;
class PlayerPrefSO;
class RewardedVideo;

// The bird's offer: one ad perk, drawn by its chance, for a video watched to the end.
// Closing it, however, lets the bird go on.
class BirdAdsConfirmationMenu : public engine::ComponentOf<BirdAdsConfirmationMenu, Menu> {
 public:
  // The rolls run from 0 to 99 against the running sum of the chances.
  static constexpr int CHANCE_ROLLS = 100;

  const PerkCollection* perkCollection = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  const LocalizationService* localization = nullptr;
  GameEvent* showBirdAdsCompleteEvent = nullptr;
  LongGameEvent* addPerkEvent = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* updateGemEvent = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;
  engine::Text* perkDescriptionText = nullptr;
  engine::Text* durationText = nullptr;
  engine::Image* perkIcon = nullptr;  // optional: the perk's picture
  RewardedVideo* videoAdsButton = nullptr;
  int64_t perkID = 0;  // the perk on offer; 0 before the first draw

  void Init() override;
  using Menu::OpenMenu;
  void OpenMenu() override;
  void CloseMenu() override;
  // The offer's texts follow a language picked while it is open.
  void UpdateLocalization() override;
  // The video was watched to the end: the perk on offer is the player's, once per opening.
  void OnAdsFinish();

  // The rolls a draw takes: CHANCE_ROLLS, or the sum of the ad perks' chances when they add
  // up to less, so that every roll lands on a perk.
  static int RollCount(const PerkCollection& perks);
  // The first ad perk whose running sum of chances exceeds the roll; 0 when none does.
  static int64_t PerkForRoll(const PerkCollection& perks, int roll);

 private:
  int64_t DrawPerk() const;
  void ShowOffer();

  bool offerOpen_ = false;
};

}  // namespace driftline
