#pragma once
#include <cstdint>
#include <string>

#include "framework/Menu.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvents.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace driftline {

class PlayerPrefSO;
class RewardedVideo;

// The gold earned while the game was away: at most ten hours at the idle damage per
// second, capped at one ordinary fish of the stage a second, times the idle-gold perk.
// Claimed once per opening, or twice over for a watched video.
class IdleGoldMenu : public engine::ComponentOf<IdleGoldMenu, Menu> {
 public:
  static constexpr int64_t maxIdleTime = 36000;

  PlayerPrefSO* playerPrefSO = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;  // payload: the gold added
  BoolGameEvent* networkSaveMeEvent = nullptr;
  engine::Text* idleGoldText = nullptr;
  engine::GameObject* doubleAmountPerkText = nullptr;
  engine::Image* goldBg = nullptr;
  const engine::Sprite* goldNormalBgSprite = nullptr;
  const engine::Sprite* goldDoubleBgSprite = nullptr;
  RewardedVideo* videoAdsButton = nullptr;
  BigDouble goldToBeEarned;

  using Menu::OpenMenu;
  // offlineTime: the seconds the game was away; none below 0 count. An offer still open
  // takes the new seconds in (ten hours at most in all).
  void OpenMenu(std::int64_t offlineTime) override;
  // Any close other than the claim pays nothing, also for a video reported later.
  void CloseMenu() override;
  void ClaimGold();
  void OnAdsFinish();

  // The seconds that count: at most maxIdleTime, none below 0, through single precision
  // as the rate's seconds always were.
  static std::int64_t CountedSeconds(std::int64_t offlineTime);

 private:
  bool claimable_ = false;
  std::int64_t awaySeconds_ = 0;  // of the offer on screen
  std::string amountText_;
};

}  // namespace driftline
