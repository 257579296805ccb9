#pragma once
#include <string>

#include "backend/CountryCodeCollection.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "framework/Menu.h"
#include "primitives/GameEvents.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;
class PlayerPrefSO;

// Links the player's progress to a phone number: the login view asks for a dial code and a
// number, then for the PIN the server sent by SMS; once the record has a server id and a
// valid token, the account view shows the number it is linked to, masked by the server.
class AccountMenu : public engine::ComponentOf<AccountMenu, Menu> {
 public:
  static constexpr const char* MOBILE_PLATFORM = "mobile";
  static constexpr int RESEND_PIN_WAIT_TIME = 60;
  static constexpr int DEFAULT_COUNTRY_INDEX = 175;
  static constexpr const char* RESEND_OTP_KEY = "Resend OTP";
  static constexpr const char* ACCOUNT_DESCRIPTION_KEY = "Account Link Up Description {0}";
  // Shown for a linked account whose record names no identity.
  static constexpr const char* NO_MASKED_NUMBER = "-";

  bool isShowingPinInput = false;
  bool isResendPinButtonTickActive = false;
  engine::GameObject* loginUi = nullptr;
  engine::GameObject* accountUi = nullptr;
  engine::Dropdown* countryCodeDropdown = nullptr;
  engine::InputField* mobileInput = nullptr;
  engine::InputField* pinInput = nullptr;
  engine::Button* loginButton = nullptr;
  engine::Button* resendPinButton = nullptr;
  engine::Text* resendPinButtonText = nullptr;
  engine::Text* accountInformationText = nullptr;
  std::string countryCodes;  // the resource's text
  StringStringGameEvent* networkLoginEvent = nullptr;
  StringGameEvent* networkSendPhonePinEvent = nullptr;
  StringStringStringGameEvent* networkAuthEvent = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  CountryCodeCollection countryCodeCollection;
  const LocalizationService* localization = nullptr;  // the process-wide one when not set

  void Init() override;
  using Menu::OpenMenu;
  void OpenMenu() override;
  void CloseMenu() override;
  void RefreshPlayerInfo();
  void OnLoginButtonClick();
  void OnResendPinButtonClick();
  void OnNetworkSendPinSuccessEvent();
  void CheckInputsToEnableButtons();

  // The dial code of the chosen country, a hyphen, and the number as typed without the
  // blanks around it.
  std::string PhoneNumber() const;

 private:
  void ShowPinInput(bool isShow);
  engine::Routine ResendCountdown();
  std::string Text(const char* key) const;

  engine::RoutineHandle countdown_;
};

}  // namespace driftline
