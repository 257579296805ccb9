#pragma once
#include <string>
#include <string_view>

#include "framework/Menu.h"
#include "primitives/GameEvents.h"

namespace engine {
class Text;
}

namespace driftline {

class GameStateSO;
class LocalizationService;
class PlayerPrefSO;
class UserModel;

// The save-conflict dialog: the local save and the server's side by side (level, game level,
// when it was saved); the player keeps one, and the kept one is uploaded.
class SyncDataMenu : public engine::ComponentOf<SyncDataMenu, Menu> {
 public:
  engine::Text* localLevelText = nullptr;
  engine::Text* localGameLevelText = nullptr;
  engine::Text* localUpdatedAtText = nullptr;
  engine::Text* serverLevelText = nullptr;
  engine::Text* serverGameLevelText = nullptr;
  engine::Text* serverUpdatedAtText = nullptr;
  GameStateSO* gameStateSO = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* userReplacedEvent = nullptr;  // after the server's record became the live one
  const LocalizationService* localization = nullptr;  // the process-wide one when not set

  using Menu::OpenMenu;
  void OpenMenu() override;
  // Closes the dialog and asks for a foreground upload of the local record.
  void CloseMenu() override;
  void OnUseLocalDataClick();
  // The server's save becomes the local one, progression and all, stored here before the
  // upload; the local one is backed up first.
  void OnUseServerDataClick();
  void OnNetworkSaveMeSuccess();

  // "dd MMMM yyyy h:mm tt" in the language's words, or "-" when the text is not a date.
  static std::string FormatUpdatedAt(std::string_view updatedAt, std::string_view language, int utcOffsetMinutes);

 private:
  void Show(const UserModel& record, engine::Text* level, engine::Text* gameLevel, engine::Text* updatedAt) const;
};

}  // namespace driftline
