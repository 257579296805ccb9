#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;
class PlayerPrefSO;
class StringVariable;

// The reborn row of the upgrade screen: open from the reborn threshold on, and then a press
// leads to the reborn dialogs; before it, the stage that opens it.
class RebornItem : public engine::ComponentOf<RebornItem> {
 public:
  struct References {
    PlayerPrefSO* playerPrefSO = nullptr;
  };
  explicit RebornItem(const References& required);

  PlayerPrefSO* const playerPrefSO;
  const StringVariable* rebornDisclaimerMenuID = nullptr;
  StringGameEvent* openMenuWithStringEvent = nullptr;
  engine::Image* buttonImage = nullptr;
  engine::Text* rebornButtonText = nullptr;
  const engine::Sprite* enabledButtonSprite = nullptr;
  const engine::Sprite* disabledButtonSprite = nullptr;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  void Init();
  void OnRebornButtonClick();
  void UpdateLocalization() { Init(); }

  bool CanReborn() const;

 private:
  std::string buttonBuffer_;
};

}  // namespace driftline
