#pragma once
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace driftline {

class PlayerPrefSO;
class VideoAdsButton;

// The shop's gems-for-a-video item: WATCH_ADS_FOR_GEM_REWARD gems for each video watched to
// the end, at most the daily limit of videos a calendar day.
class WatchAdsForGemItem : public engine::ComponentOf<WatchAdsForGemItem> {
 public:
  static constexpr int WATCH_ADS_FOR_GEM_REWARD = 10;

  PlayerPrefSO* playerPrefSO = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* updateGemEvent = nullptr;
  engine::Text* gemText = nullptr;
  engine::Text* limitText = nullptr;
  engine::Button* button = nullptr;
  VideoAdsButton* videoAdsButton = nullptr;

  void Init();
  // The reward of a finished video; none once the day's limit is reached.
  void OnAdsFinish();

  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace driftline
