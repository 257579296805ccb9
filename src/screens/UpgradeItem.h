#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvents.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace driftline {

class AudioSO;
class LocalizationService;
class PlayerPrefSO;

// What the alpaca row and the fishing-rod row of the upgrade screen share: their labels, the
// level-up button's looks and the press that pays for a level.
class UpgradeItem : public engine::Component {
 public:
  struct References {
    PlayerPrefSO* playerPrefSO = nullptr;
  };
  explicit UpgradeItem(const References& required);

  PlayerPrefSO* const playerPrefSO;
  const AudioSO* levelUpSoundEffect = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;  // the signed change of gold
  BoolGameEvent* networkSaveMeEvent = nullptr;
  AudioSOGameEvent* playSfxSoundEffectEvent = nullptr;
  engine::Text* levelTitleText = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* attackText = nullptr;
  engine::Text* nextLevelAttackText = nullptr;
  engine::Text* goldText = nullptr;
  engine::Image* buttonImage = nullptr;
  engine::GameObject* maxText = nullptr;
  const engine::Sprite* enabledButtonSprite = nullptr;
  const engine::Sprite* disabledButtonSprite = nullptr;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  virtual void Init() = 0;
  // Buys the next level when the gold covers it; nothing otherwise.
  void OnLevelUpButtonClick();
  void UpdateLocalization() { Init(); }

  // What the next level costs now; nothing is bought at the top level.
  virtual BigDouble NextLevelCost() const = 0;
  virtual bool AtTopLevel() const = 0;

 protected:
  const std::string& Localized(const char* key) const;
  void ShowLevel(int levelIndex);
  // The top level: no next gain, no cost, no button; "MAX" instead.
  void ShowTopLevel();
  void ShowCost(const BigDouble& cost);
  void AppendAmount(const BigDouble& value, std::string& out) const;
  void SetText(engine::Text* label, const std::string& text);

  // One level up through the record, and the level-up channel.
  virtual void RaiseLevel() = 0;

  std::string levelBuffer_;
  std::string attackBuffer_;
  std::string nextBuffer_;
  std::string goldBuffer_;
};

}  // namespace driftline
