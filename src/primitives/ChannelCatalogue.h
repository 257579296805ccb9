#pragma once
#include <string_view>

#include "primitives/GameEvents.h"

namespace driftline {

// Every event channel of the game, one member per channel, named as its main raiser names
// the field. The composition creates one catalogue for the run and points raisers' fields
// at its members and listeners (Listen) at them; two members are never the same channel.
// Members are grouped as the channels' subjects are.
class ChannelCatalogue {
 public:
  ChannelCatalogue() = default;
  ChannelCatalogue(const ChannelCatalogue&) = delete;
  ChannelCatalogue& operator=(const ChannelCatalogue&) = delete;

  // Start-up and the preload chain
  GameEvent initManagersEvent;  // start-up, after the profile is loaded: the managers initialise
  GameEvent initSceneEvent;  // right after initManagersEvent: the fishing loop starts
  GameEvent preloadCompleteEvent;  // the preload chain completed or failed
  BoolGameEvent networkGetVersionEvent;  // background flag
  BoolGameEvent networkRefreshTokenEvent;  // background flag
  BoolGameEvent networkGetMeEvent;  // background flag
  BoolGameEvent networkPreloadSuccessEvent;  // background flag of the finished step
  BoolGameEvent preloadDataEvent;  // always true: an upload asked for before the chain completed
  GameEvent networkPreloadFailEvent;  // a background request failed

  // The fishing loop
  GameEvent initStageEvent;  // a new fish is set up
  GameEvent updateFishHpEvent;
  BigDoubleGameEvent attackFishEvent;  // damage of one hit
  LongGameEvent caughtFishEvent;  // species id
  GameEvent proceedToNextStageEvent;  // the catch animation ended
  GameEvent areaTransitionFinishedEvent;
  GameEvent updateDpsEvent;  // every second

  // Currencies, levels and effects
  BigDoubleGameEvent updateGoldEvent;  // the change of gold, negative for spending
  GameEvent updateGemEvent;
  GameEvent updateLevelEvent;
  GameEvent levelUpFishingRodEvent;
  ParticleEffectVector3GameEvent particleEffectVector3GameEvent;  // effect template, position, parent

  // Perks and the bird
  LongGameEvent addPerkEvent;  // perk id
  GameEvent updatePerkEvent;
  GameEvent showBirdAdsCompleteEvent;

  // Followers and reborn
  LongGameEvent unlockFollowerEvent;  // follower id
  LongGameEvent levelUpFollowerEvent;  // follower id
  GameEvent rebornEvent;  // after the record's reborn
  GameEvent closeAllMenusEvent;
  GameEvent startRebornEvent;
  GameEvent rebornAnimationEndedEvent;

  // Menus and texts
  StringGameEvent openMenuEvent;  // menu identifier
  StringGameEvent closeMenuEvent;  // menu identifier
  StringGameEvent onCloseMenuEvent;  // identifier of the menu that closed
  StringLongGameEvent openAnotherMenuWithData;  // menu identifier, 64-bit value
  StringMessageMenuDataGameEvent openMenuWithDataEvent;  // menu identifier, dialog contents
  GameEvent updateLocaleEvent;  // a language was picked
  IntGameEvent SwitchLocationCategoryEvent;  // location number, -1 for all

  // Sound and input
  AudioSOGameEvent playBGMEvent;  // music
  AudioSOGameEvent playSoundEvent;  // one-shot sound
  AudioSOGameEvent playContinuousSoundEvent;  // continuous sound
  GameEvent updateSfxVolumeEvent;
  GameEvent updateBgmVolumeEvent;
  Vector2BoolIntGameEvent mouseDownEvent;  // screen position, new-touch flag, finger id
  Vector2BoolIntGameEvent mouseUpEvent;  // screen position, true, finger id

  // Backend, account and store
  BoolGameEvent networkSaveMeEvent;  // background flag
  GameEvent networkSaveMeSuccessEvent;  // a foreground upload succeeded
  GameEvent refreshPlayerInfoEvent;
  StringStringGameEvent networkLoginEvent;  // platform, phone number
  StringGameEvent networkSendPhonePinEvent;  // phone number
  StringStringStringGameEvent networkAuthEvent;  // platform, phone number, PIN
  GameEvent networkSendPinSuccessEvent;
  GameEvent networkAuthSuccessEvent;
  GameEvent onIapInitializedEvent;

  // Calls visit(name, channel) for every member in declaration order, for tools and checks
  // that walk the whole catalogue (listener counts, wiring reports).
  template <class Visit>
  void ForEachChannel(Visit&& visit) {
    visit(std::string_view("initManagersEvent"), initManagersEvent);
    visit(std::string_view("initSceneEvent"), initSceneEvent);
    visit(std::string_view("preloadCompleteEvent"), preloadCompleteEvent);
    visit(std::string_view("networkGetVersionEvent"), networkGetVersionEvent);
    visit(std::string_view("networkRefreshTokenEvent"), networkRefreshTokenEvent);
    visit(std::string_view("networkGetMeEvent"), networkGetMeEvent);
    visit(std::string_view("networkPreloadSuccessEvent"), networkPreloadSuccessEvent);
    visit(std::string_view("preloadDataEvent"), preloadDataEvent);
    visit(std::string_view("networkPreloadFailEvent"), networkPreloadFailEvent);
    visit(std::string_view("initStageEvent"), initStageEvent);
    visit(std::string_view("updateFishHpEvent"), updateFishHpEvent);
    visit(std::string_view("attackFishEvent"), attackFishEvent);
    visit(std::string_view("caughtFishEvent"), caughtFishEvent);
    visit(std::string_view("proceedToNextStageEvent"), proceedToNextStageEvent);
    visit(std::string_view("areaTransitionFinishedEvent"), areaTransitionFinishedEvent);
    visit(std::string_view("updateDpsEvent"), updateDpsEvent);
    visit(std::string_view("updateGoldEvent"), updateGoldEvent);
    visit(std::string_view("updateGemEvent"), updateGemEvent);
    visit(std::string_view("updateLevelEvent"), updateLevelEvent);
    visit(std::string_view("levelUpFishingRodEvent"), levelUpFishingRodEvent);
    visit(std::string_view("particleEffectVector3GameEvent"), particleEffectVector3GameEvent);
    visit(std::string_view("addPerkEvent"), addPerkEvent);
    visit(std::string_view("updatePerkEvent"), updatePerkEvent);
    visit(std::string_view("showBirdAdsCompleteEvent"), showBirdAdsCompleteEvent);
    visit(std::string_view("unlockFollowerEvent"), unlockFollowerEvent);
    visit(std::string_view("levelUpFollowerEvent"), levelUpFollowerEvent);
    visit(std::string_view("rebornEvent"), rebornEvent);
    visit(std::string_view("closeAllMenusEvent"), closeAllMenusEvent);
    visit(std::string_view("startRebornEvent"), startRebornEvent);
    visit(std::string_view("rebornAnimationEndedEvent"), rebornAnimationEndedEvent);
    visit(std::string_view("openMenuEvent"), openMenuEvent);
    visit(std::string_view("closeMenuEvent"), closeMenuEvent);
    visit(std::string_view("onCloseMenuEvent"), onCloseMenuEvent);
    visit(std::string_view("openAnotherMenuWithData"), openAnotherMenuWithData);
    visit(std::string_view("openMenuWithDataEvent"), openMenuWithDataEvent);
    visit(std::string_view("updateLocaleEvent"), updateLocaleEvent);
    visit(std::string_view("SwitchLocationCategoryEvent"), SwitchLocationCategoryEvent);
    visit(std::string_view("playBGMEvent"), playBGMEvent);
    visit(std::string_view("playSoundEvent"), playSoundEvent);
    visit(std::string_view("playContinuousSoundEvent"), playContinuousSoundEvent);
    visit(std::string_view("updateSfxVolumeEvent"), updateSfxVolumeEvent);
    visit(std::string_view("updateBgmVolumeEvent"), updateBgmVolumeEvent);
    visit(std::string_view("mouseDownEvent"), mouseDownEvent);
    visit(std::string_view("mouseUpEvent"), mouseUpEvent);
    visit(std::string_view("networkSaveMeEvent"), networkSaveMeEvent);
    visit(std::string_view("networkSaveMeSuccessEvent"), networkSaveMeSuccessEvent);
    visit(std::string_view("refreshPlayerInfoEvent"), refreshPlayerInfoEvent);
    visit(std::string_view("networkLoginEvent"), networkLoginEvent);
    visit(std::string_view("networkSendPhonePinEvent"), networkSendPhonePinEvent);
    visit(std::string_view("networkAuthEvent"), networkAuthEvent);
    visit(std::string_view("networkSendPinSuccessEvent"), networkSendPinSuccessEvent);
    visit(std::string_view("networkAuthSuccessEvent"), networkAuthSuccessEvent);
    visit(std::string_view("onIapInitializedEvent"), onIapInitializedEvent);
  }
};

}  // namespace driftline
