#pragma once
#include <string>

#include "framework/Menu.h"
#include "primitives/GameEvents.h"

namespace engine {
class Text;
}

namespace driftline {

class PlayerPrefSO;

// The numbers of the exchange, and the reborn itself once the player confirms: the stage
// reached, the stages sailed before, the bonus per stage and the base pull amount before and
// after.
class RebornConfirmationMenu : public engine::ComponentOf<RebornConfirmationMenu, Menu> {
 public:
  struct References {
    PlayerPrefSO* playerPrefSO = nullptr;
  };
  explicit RebornConfirmationMenu(const References& required);

  PlayerPrefSO* const playerPrefSO;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* rebornEvent = nullptr;
  engine::Text* currentStagesNum = nullptr;
  engine::Text* totalSailedStagesNum = nullptr;
  engine::Text* multiplierNum = nullptr;
  engine::Text* oldBaseStagesNum = nullptr;
  engine::Text* newBaseStagesNum = nullptr;

  using Menu::OpenMenu;
  void OpenMenu() override;
  void InitializeNumbers();
  // The reborn; the fishing loop's answer to rebornEvent closes every screen.
  void OnConfirmButtonPress();
  void OnCancelButtonPress() { CloseMenu(); }

 private:
  std::string buffer_;
};

}  // namespace driftline
