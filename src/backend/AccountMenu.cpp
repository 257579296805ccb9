/*
 * Shows either a login view or an account view and turns button clicks into network events.
 * OpenMenu picks the view from the player's record. Logging in takes two steps on one button: the
 * first click raises the login event, and after the PIN is sent ShowPinInput switches the next
 * click to the authentication event. A coroutine holds back the resend button meanwhile, and the
 * buttons' states are worked out again from the fields and flags. Init must run first, as
 * PhoneNumber takes dial codes from the list it reads.
 */
#include "backend/AccountMenu.h"

#include <fmt/format.h>

#include <exception>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"

namespace driftline {

namespace {

// Only the ends are trimmed: " 912 345 " gives "912 345". A field that is not set, or holds just
// blanks, gives "".
std::string Trimmed(const engine::InputField* field) {
  if (field == nullptr) return {};
  const std::string& text = field->text();
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A table's text with {0} filled; a text whose placeholders are broken is shown as it is.
std::string Filled(const std::string& text, const std::string& value) {
  try {
    return fmt::format(fmt::runtime(text), value);
  } catch (const fmt::format_error&) {
    engine::Log::Warning("A text's placeholder cannot be filled: " + text);
    return text;
  }
}

void SetActive(engine::GameObject* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}

}  // namespace

std::string AccountMenu::Text(const char* key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  // With no localization service the key itself is shown.
  return service != nullptr ? service->GetTextByKey(key) : std::string(key);
}

void AccountMenu::Init() {
  Menu::Init();
  try {
    countryCodeCollection = CountryCodeCollection::Read(countryCodes);
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("The country dial codes cannot be read: {}", e.what()));
    // A bad list is logged and left empty, so the menu still opens, with no countries to choose.
    countryCodeCollection = {};
  }
  if (countryCodeDropdown == nullptr) return;
  std::vector<std::string> labels;
  labels.reserve(countryCodeCollection.array.size());
  // Labels keep the order of the array, because PhoneNumber uses the dropdown's index to look up
  // the array.
  for (const CountryCodeModel& country : countryCodeCollection.array) labels.push_back("+" + country.dial_code);
  countryCodeDropdown->ClearOptions();
  countryCodeDropdown->AddOptions(labels);
}

void AccountMenu::OpenMenu() {
  const UserModel* user = playerPrefSO != nullptr ? &playerPrefSO->userModel : nullptr;
  // A linked record whose token was cleared or ran out is offered the login again: no
  // other way leads to a new token, and without one nothing is uploaded.
  if (user != nullptr && user->id != 0 && playerPrefSO->IsAccessTokenValid()) {
    SetActive(accountUi, true);
    SetActive(loginUi, false);
    // A linked record the server sent without identities still shows its view.
    const std::string masked = user->user_identities.empty() ? std::string(NO_MASKED_NUMBER)
                                                             : user->user_identities.front().masked_platform_user_id;
    if (accountInformationText != nullptr) {
      accountInformationText->SetText(Filled(Text(ACCOUNT_DESCRIPTION_KEY), masked));
    }
  } else {
    SetActive(accountUi, false);
    SetActive(loginUi, true);
    // The fields are cleared without notifying listeners; the buttons are brought up to date once,
    // below.
    if (mobileInput != nullptr) mobileInput->SetTextWithoutNotify("");
    if (pinInput != nullptr) pinInput->SetTextWithoutNotify("");
    if (countryCodeDropdown != nullptr) countryCodeDropdown->SetValueWithoutNotify(DEFAULT_COUNTRY_INDEX);
    // Goes back to the number step and ends a running countdown. It must precede the button check,
    // which reads both flags.
    ShowPinInput(false);
    CheckInputsToEnableButtons();
  }
  Menu::OpenMenu();
}

void AccountMenu::CloseMenu() {
  Menu::CloseMenu();
  isResendPinButtonTickActive = false;
}

// Opening again re-reads the record, so the view follows a token gained or lost since.
void AccountMenu::RefreshPlayerInfo() { OpenMenu(); }

std::string AccountMenu::PhoneNumber() const {
  std::string dialCode;
  if (countryCodeDropdown != nullptr) {
    const int index = countryCodeDropdown->value();
    // An index outside the list, as with an empty one, leaves the dial code empty: "-7000" instead
    // of "44-7000".
    if (index >= 0 && static_cast<std::size_t>(index) < countryCodeCollection.array.size()) {
      dialCode = countryCodeCollection.array[static_cast<std::size_t>(index)].dial_code;
    }
  }
  return fmt::format("{0}-{1}", dialCode, Trimmed(mobileInput));
}

void AccountMenu::ShowPinInput(bool isShow) {
  isShowingPinInput = isShow;
  if (pinInput != nullptr) pinInput->gameObject().SetActive(isShow);
  if (resendPinButton != nullptr) resendPinButton->gameObject().SetActive(isShow);
  if (!isShow) {
    if (countdown_.valid()) StopRoutine(countdown_);
    // A stopped countdown never reaches its own last lines, so the flag is cleared here.
    isResendPinButtonTickActive = false;
    return;
  }
  // One countdown at a time: a second success restarts it instead of racing it.
  if (countdown_.valid()) StopRoutine(countdown_);
  countdown_ = StartRoutine(ResendCountdown());
}

engine::Routine AccountMenu::ResendCountdown() {
  // Set before the check below, which then disables the resend button for the whole wait.
  isResendPinButtonTickActive = true;
  CheckInputsToEnableButtons();
  const std::string resend = Text(RESEND_OTP_KEY);
  // Counts from "(60s)" to "(1s)", one second each, then the plain label returns.
  for (int n = RESEND_PIN_WAIT_TIME; n >= 1; --n) {
    if (resendPinButtonText != nullptr) resendPinButtonText->SetText(fmt::format("{0} ({1}s)", resend, n));
    co_await engine::WaitForSecondsRealtime{1};
  }
  if (resendPinButtonText != nullptr) resendPinButtonText->SetText(resend);
  isResendPinButtonTickActive = false;
  // The button becomes usable again only if a number is still entered.
  CheckInputsToEnableButtons();
}

// Must run again whenever a field or one of the two flags changes, since it keeps no state of its
// own.
void AccountMenu::CheckInputsToEnableButtons() {
  const bool hasNumber = !Trimmed(mobileInput).empty();
  if (resendPinButton != nullptr) resendPinButton->SetInteractable(hasNumber && !isResendPinButtonTickActive);
  // The number alone is enough in the first step; the PIN step needs both fields filled.
  if (loginButton != nullptr)
    loginButton->SetInteractable(hasNumber && (!isShowingPinInput || !Trimmed(pinInput).empty()));
}

void AccountMenu::OnLoginButtonClick() {
  // The same button serves both steps, and this flag tells which event to raise.
  if (isShowingPinInput) {
    if (networkAuthEvent != nullptr) {
      networkAuthEvent->Raise(MOBILE_PLATFORM, PhoneNumber(), pinInput != nullptr ? pinInput->text() : "");
    }
  } else if (networkLoginEvent != nullptr) {
    networkLoginEvent->Raise(MOBILE_PLATFORM, PhoneNumber());
  }
}

void AccountMenu::OnResendPinButtonClick() {
  if (networkSendPhonePinEvent != nullptr) networkSendPhonePinEvent->Raise(PhoneNumber());
}

void AccountMenu::OnNetworkSendPinSuccessEvent() { ShowPinInput(true); }

}  // namespace driftline
