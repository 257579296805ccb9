#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace driftline {

class AudioSO;
class LocalizationService;
class PlayerPrefSO;
struct FollowerModel;

// One row of the follower screen: the offer to unlock a kind, or the owned follower's level,
// damage per second, the gain of the next level and its price. Shown only once the kind
// before it is owned. A press spends the gold and announces the purchase.
class FollowerItem : public engine::ComponentOf<FollowerItem> {
 public:
  static constexpr const char* LEVEL_TITLE = "Lv";

  struct References {
    PlayerPrefSO* playerPrefSO = nullptr;
  };
  explicit FollowerItem(const References& required);

  PlayerPrefSO* const playerPrefSO;
  const AudioSO* levelUpSoundEffect = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  LongGameEvent* unlockFollowerEvent = nullptr;
  LongGameEvent* levelUpFollowerEvent = nullptr;
  AudioSOGameEvent* playSfxSoundEffectEvent = nullptr;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  // Parts of the row (followed to each copy).
  engine::Image* itemImage = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* levelTitleText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* dpsText = nullptr;
  engine::Text* nextLevelDpsText = nullptr;
  engine::Text* actionText = nullptr;
  engine::Text* goldText = nullptr;
  engine::GameObject* noFollowerText = nullptr;
  engine::Button* actionButton = nullptr;
  engine::Image* actionButtonImage = nullptr;
  engine::GameObject* maxText = nullptr;
  const engine::Sprite* unlockButtonSprite = nullptr;
  const engine::Sprite* levelUpButtonSprite = nullptr;
  const engine::Sprite* disabledButtonSprite = nullptr;

  const FollowerModel* followerModel = nullptr;

  void Init(const FollowerModel& model);
  void Refresh();
  // Buys the kind or its next level when the gold covers it; else nothing.
  void OnActionButtonClicked();

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void ShowOffer();
  void ShowOwned(int level);
  void ShowAmount(engine::Text* text, const char* before, const BigDouble& value, const char* after);
  const std::string& Localised(const char* key) const;

  std::string buffer_;
};

}  // namespace driftline
