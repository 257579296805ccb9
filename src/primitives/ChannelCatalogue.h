#pragma once
#include <string_view>

#include "primitives/GameEvents.h"

namespace driftline {

// Every event channel of the game, as X(kind, name): the one list the catalogue's members
// and its walk are made from. Each is named as its main raiser names the field, grouped
// as the channels' subjects are.
#define DRIFTLINE_CHANNELS(X)                                                                               \
  /* Start-up and the preload chain */                                                                      \
  X(GameEvent, initManagersEvent) /* start-up, after the profile is loaded: the managers initialise */      \
  X(GameEvent, initSceneEvent) /* right after initManagersEvent: the fishing loop starts */                 \
  X(GameEvent, preloadCompleteEvent) /* the preload chain completed or failed */                            \
  X(BoolGameEvent, networkGetVersionEvent) /* background flag */                                            \
  X(BoolGameEvent, networkRefreshTokenEvent) /* background flag */                                          \
  X(BoolGameEvent, networkGetMeEvent) /* background flag */                                                 \
  X(BoolGameEvent, networkPreloadSuccessEvent) /* background flag of the finished step */                   \
  X(BoolGameEvent, preloadDataEvent) /* always true: an upload asked for before the chain completed */      \
  X(GameEvent, networkPreloadFailEvent) /* a background request failed */                                   \
  /* The fishing loop */                                                                                    \
  X(GameEvent, initStageEvent) /* a new fish is set up */                                                   \
  X(GameEvent, updateFishHpEvent)                                                                           \
  X(BigDoubleGameEvent, attackFishEvent) /* damage of one hit */                                            \
  X(LongGameEvent, caughtFishEvent) /* species id */                                                        \
  X(GameEvent, proceedToNextStageEvent) /* the catch animation ended */                                     \
  X(GameEvent, areaTransitionFinishedEvent)                                                                 \
  X(GameEvent, updateDpsEvent) /* every second */                                                           \
  /* Currencies, levels and effects */                                                                      \
  X(BigDoubleGameEvent, updateGoldEvent) /* the change of gold, negative for spending */                    \
  X(GameEvent, updateGemEvent)                                                                              \
  X(GameEvent, updateLevelEvent)                                                                            \
  X(GameEvent, levelUpFishingRodEvent)                                                                      \
  X(ParticleEffectVector3GameEvent, particleEffectVector3GameEvent) /* effect template, position, parent */ \
  /* Perks and the bird */                                                                                  \
  X(LongGameEvent, addPerkEvent) /* perk id */                                                              \
  X(GameEvent, updatePerkEvent)                                                                             \
  X(GameEvent, showBirdAdsCompleteEvent)                                                                    \
  /* Followers and reborn */                                                                                \
  X(LongGameEvent, unlockFollowerEvent) /* follower id */                                                   \
  X(LongGameEvent, levelUpFollowerEvent) /* follower id */                                                  \
  X(GameEvent, rebornEvent) /* after the record's reborn */                                                 \
  X(GameEvent, closeAllMenusEvent)                                                                          \
  X(GameEvent, startRebornEvent)                                                                            \
  X(GameEvent, rebornAnimationEndedEvent)                                                                   \
  /* Menus and texts */                                                                                     \
  X(StringGameEvent, openMenuEvent) /* menu identifier */                                                   \
  X(StringGameEvent, closeMenuEvent) /* menu identifier */                                                  \
  X(StringGameEvent, onCloseMenuEvent) /* identifier of the menu that closed */                             \
  X(StringLongGameEvent, openAnotherMenuWithData) /* menu identifier, 64-bit value */                       \
  X(StringMessageMenuDataGameEvent, openMenuWithDataEvent) /* menu identifier, dialog contents */           \
  X(GameEvent, updateLocaleEvent) /* a language was picked */                                               \
  X(GameEvent, updateNumberStyleEvent) /* a number style was picked */                                      \
  X(IntGameEvent, SwitchLocationCategoryEvent) /* location number, -1 for all */                            \
  /* Sound and input */                                                                                     \
  X(AudioSOGameEvent, playBGMEvent) /* music */                                                             \
  X(AudioSOGameEvent, playSoundEvent) /* one-shot sound */                                                  \
  X(AudioSOGameEvent, playContinuousSoundEvent) /* continuous sound */                                      \
  X(GameEvent, updateSfxVolumeEvent)                                                                        \
  X(GameEvent, updateBgmVolumeEvent)                                                                        \
  X(Vector2BoolIntGameEvent, mouseDownEvent) /* screen position, new-touch flag, finger id */               \
  X(Vector2BoolIntGameEvent, mouseUpEvent) /* screen position, true, finger id */                           \
  /* Backend, account and store */                                                                          \
  X(BoolGameEvent, networkSaveMeEvent) /* background flag */                                                \
  X(GameEvent, networkSaveMeSuccessEvent) /* a foreground upload succeeded */                               \
  X(GameEvent, refreshPlayerInfoEvent)                                                                      \
  X(StringStringGameEvent, networkLoginEvent) /* platform, phone number */                                  \
  X(StringGameEvent, networkSendPhonePinEvent) /* phone number */                                           \
  X(StringStringStringGameEvent, networkAuthEvent) /* platform, phone number, PIN */                        \
  X(GameEvent, networkSendPinSuccessEvent)                                                                  \
  X(GameEvent, networkAuthSuccessEvent)                                                                     \
  X(GameEvent, onIapInitializedEvent)                                                                       \
  X(GameEvent, userReplacedEvent) /* the live record was replaced by the server's */

// One member per channel of DRIFTLINE_CHANNELS. The composition creates one catalogue for
// the run and points raisers' fields at its members and listeners (Listen) at them; two
// members are never the same channel.
class ChannelCatalogue {
 public:
  ChannelCatalogue() = default;
  ChannelCatalogue(const ChannelCatalogue&) = delete;
  ChannelCatalogue& operator=(const ChannelCatalogue&) = delete;

#define DRIFTLINE_CHANNEL_MEMBER(kind, name) kind name;
  DRIFTLINE_CHANNELS(DRIFTLINE_CHANNEL_MEMBER)
#undef DRIFTLINE_CHANNEL_MEMBER

  // Calls visit(name, channel) for every member in declaration order, for tools and checks
  // that walk the whole catalogue (listener counts, wiring reports).
  template <class Visit>
  void ForEachChannel(Visit&& visit) {
#define DRIFTLINE_VISIT_CHANNEL(kind, name) visit(std::string_view(#name), name);
    DRIFTLINE_CHANNELS(DRIFTLINE_VISIT_CHANNEL)
#undef DRIFTLINE_VISIT_CHANNEL
  }
};

}  // namespace driftline
