/*
 * Moves settings between the player's stored preferences and the screen's controls. The Show
 * methods copy stored values into the controls, while the click and value-changed handlers store a
 * new value first and then raise the matching event, where there is one. References left null are
 * skipped, so the screen also works with only some of its controls set.
 */
#include "screens/SettingsMenu.h"

#include <algorithm>

#include "core/PlayerPrefSO.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Dropdown.h"
#include "localization/LocalizationService.h"
#include "screens/ToggleImageButton.h"

namespace driftline {

namespace {

constexpr float SOUND_ON = 1;

void RaiseIfSet(GameEvent* channel) {
  if (channel != nullptr) channel->Raise();
}

}  // namespace

// The number style needs no call of its own here, since UpdateLocalization ends by selecting it.
void SettingsMenu::Init() {
  Menu::Init();
  UpdateLocalization();
  ShowLanguage();
  ShowSound();
  ShowBatterySaver();
}

void SettingsMenu::OpenMenu() {
  Menu::OpenMenu();
  ShowLanguage();
  ShowSound();
  ShowBatterySaver();
  ShowNumberStyle();
}

void SettingsMenu::UpdateLocalization() {
  Menu::UpdateLocalization();
  if (numberStyleDropdown == nullptr) return;
  const LocalizationService* service = Service();
  // The options must exist before ShowNumberStyle selects one by index.
  numberStyleDropdown->options.resize(numberStyleKeys.size());
  for (std::size_t i = 0; i < numberStyleKeys.size(); ++i) {
    // Without a service the key itself serves as the name.
    numberStyleDropdown->options[i].text = service != nullptr ? service->GetTextByKey(numberStyleKeys[i])
                                                              : numberStyleKeys[i];
  }
  ShowNumberStyle();
  // The selected index may be the same as before while its name has changed, so the caption is
  // refreshed explicitly.
  numberStyleDropdown->RefreshShownValue();
}

void SettingsMenu::OnToggleSoundClick() {
  if (playerPrefSO == nullptr) return;
  // The effects volume alone decides for both: 0.5 becomes 1, and 1 becomes 0, whatever the music
  // volume was.
  const float volume = playerPrefSO->SfxVolume() != SOUND_ON ? SOUND_ON : 0;
  playerPrefSO->SetSfxVolume(volume);
  playerPrefSO->SetBgmVolume(volume);
  ShowSound();
  // Both volumes are stored before either event goes out, so a listener never meets one changed
  // without the other.
  RaiseIfSet(updateSfxVolumeEvent);
  RaiseIfSet(updateBgmVolumeEvent);
}

void SettingsMenu::OnToggleBatterySaverClick() {
  if (playerPrefSO == nullptr) return;
  playerPrefSO->SetBatterySaver(!playerPrefSO->BatterySaver());
  ShowBatterySaver();
}

void SettingsMenu::OnLocaleButtonValueChanged(int val) {
  // The sign is tested before the index is cast to an unsigned type; with three languages, -1 and
  // 3 are both turned away with a warning.
  if (val < 0 || val >= static_cast<int>(languageList.size())) {
    engine::Log::Warning("No language at drop-down entry " + std::to_string(val));
    return;
  }
  const std::string& code = languageList[static_cast<std::size_t>(val)];
  // The service is switched and the code stored before the event, so its listeners find the new
  // language in both.
  if (LocalizationService* service = Service()) service->SetLocalization(code);
  if (playerPrefSO != nullptr) playerPrefSO->SetLanguage(code);
  RaiseIfSet(updateLocaleEvent);
}

void SettingsMenu::OnNumberStyleValueChanged(int val) {
  if (val < 0 || val >= static_cast<int>(numberStyleList.size())) {
    engine::Log::Warning("No number style at drop-down entry " + std::to_string(val));
    return;
  }
  // Stored before the event, so that listeners writing their amounts again read the new style.
  if (playerPrefSO != nullptr) playerPrefSO->SetNumberStyle(numberStyleList[static_cast<std::size_t>(val)]);
  RaiseIfSet(updateNumberStyleEvent);
}

LocalizationService* SettingsMenu::Service() const {
  return localization != nullptr ? localization : LocalizationService::InstanceIfExists();
}

void SettingsMenu::ShowLanguage() {
  LocalizationService* service = Service();
  if (languageDropdown == nullptr || service == nullptr) return;
  auto found = std::find(languageList.begin(), languageList.end(), service->Localization());
  // A code that is not offered leaves the selection as it is.
  if (found == languageList.end()) return;
  // Without notifying: showing the language must not pick it again.
  languageDropdown->SetValueWithoutNotify(static_cast<int>(found - languageList.begin()));
}

void SettingsMenu::ShowNumberStyle() {
  if (numberStyleDropdown == nullptr || playerPrefSO == nullptr) return;
  auto found = std::find(numberStyleList.begin(), numberStyleList.end(), playerPrefSO->CurrentNumberStyle());
  // A stored style that is not in the list leaves the selection alone.
  if (found == numberStyleList.end()) return;
  numberStyleDropdown->SetValueWithoutNotify(static_cast<int>(found - numberStyleList.begin()));
}

void SettingsMenu::ShowSound() {
  if (toggleSfxButton != nullptr && playerPrefSO != nullptr)
    toggleSfxButton->SetIsOn(playerPrefSO->SfxVolume() == SOUND_ON);
}

void SettingsMenu::ShowBatterySaver() {
  if (toggleBatterySaverButton != nullptr && playerPrefSO != nullptr)
    toggleBatterySaverButton->SetIsOn(playerPrefSO->BatterySaver());
}

}  // namespace driftline
