#pragma once
#include <string>
#include <vector>

#include "framework/Menu.h"
#include "primitives/GameEvent.h"
#include "primitives/NumberStyle.h"

namespace engine {
class Dropdown;
}

namespace driftline {

class LocalizationService;
class PlayerPrefSO;
class ToggleImageButton;

// Sound on or off, the battery saver on or off, one of three languages and the number
// style. One button mutes and unmutes music and effects together: any stored effects
// volume other than 1 counts as off, and the next press sets both volumes to 1.
class SettingsMenu : public engine::ComponentOf<SettingsMenu, Menu> {
 public:
  PlayerPrefSO* playerPrefSO = nullptr;
  // Its options are listed in the order of languageList.
  engine::Dropdown* languageDropdown = nullptr;
  ToggleImageButton* toggleSfxButton = nullptr;
  ToggleImageButton* toggleBatterySaverButton = nullptr;
  // Its options are listed in the order of numberStyleList, named in the current language.
  engine::Dropdown* numberStyleDropdown = nullptr;
  GameEvent* updateLocaleEvent = nullptr;
  GameEvent* updateNumberStyleEvent = nullptr;
  GameEvent* updateSfxVolumeEvent = nullptr;
  GameEvent* updateBgmVolumeEvent = nullptr;
  // The service to switch; the process-wide one when not set.
  LocalizationService* localization = nullptr;

  // Drop-down index 0, 1, 2.
  const std::vector<std::string> languageList{"EN", "ZH_TW", "ZH_CN"};
  // Drop-down index 0, 1, with the text keys of their names.
  const std::vector<NumberStyle> numberStyleList{NumberStyle::GameNotation, NumberStyle::ChineseUnits};
  const std::vector<std::string> numberStyleKeys{"Game Notation", "Chinese Units"};

  // Shows the stored settings: the current language in the drop-down, the sound toggle.
  void Init() override;
  using Menu::OpenMenu;
  // Shows the settings again, in case they changed while the screen was closed.
  void OpenMenu() override;

  void OnToggleSoundClick();
  void OnToggleBatterySaverClick();
  void OnLocaleButtonValueChanged(int val);
  void OnNumberStyleValueChanged(int val);
  // Names the number styles in the current language.
  void UpdateLocalization() override;

 private:
  LocalizationService* Service() const;
  void ShowLanguage();
  void ShowSound();
  void ShowBatterySaver();
  void ShowNumberStyle();
};

}  // namespace driftline
