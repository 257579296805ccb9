/*
 * Runs one reusable dialog whose state is rebuilt on each opening from the message data. OpenMenu
 * resets labels, buttons, flags and timer, then the message type adjusts them. Buttons, back key
 * and timeout all lead to the same sequence: copy the stored action, call CloseMenu, run the copy.
 * The canClose_ flag decides whether CloseMenu does anything.
 */
#include "framework/MessageMenu.h"

#include <string_view>
#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/SafetyAction.h"

namespace driftline {

void MessageMenu::OpenMenu(const MessageMenuData& data) {
  Menu::OpenMenu();
  // Puts the standard labels back first, so custom texts of the previous message do not linger;
  // the optional texts below then override them.
  UpdateLocalization();
  ShowButtons(false, false);
  CancelAutoClose();
  SetMessage(data.message);
  confirmCallBackFunction_ = data.confirmCallBackFunction;
  cancelCallBackFunction_ = data.cancelCallBackFunction;
  // Both flags are reset because an earlier NoClose message leaves them false.
  canCloseWithAndroidBackButton = true;
  canClose_ = true;
  if (data.confirmButtonText) SetConfirmLabel(*data.confirmButtonText);
  if (data.cancelButtonText) SetCancelLabel(*data.cancelButtonText);

  switch (data.type) {
    case MessageType::Close: ShowButtons(true, false); break;
    case MessageType::AutoClose:
      ShowButtons(true, false);
      autoClose_ = StartRoutine(AutoClose());
      break;
    case MessageType::Confirm: ShowButtons(true, true); break;
    case MessageType::NoClose:
      canClose_ = false;
      canCloseWithAndroidBackButton = false;
      ShowButtons(true, false);
      break;
  }
}

void MessageMenu::CloseMenu() {
  if (!canClose_) return;
  CancelAutoClose();
  Menu::CloseMenu();
}

void MessageMenu::CloseMenuWithBackButton() {
  if (!canCloseWithAndroidBackButton) return;
  GameDelegate action;
  // A Confirm message shows both buttons, so back runs the cancel action; a Close message shows
  // only the confirm button, so back runs the confirm action.
  if (cancelShown_) {
    action = cancelCallBackFunction_;
  } else if (confirmShown_) {
    action = confirmCallBackFunction_;
  } else {
    return;
  }
  CloseMenu();
  Run(std::move(action));
}

void MessageMenu::UpdateLocalization() {
  SetConfirmLabel(Localized(CONFIRM_KEY));
  SetCancelLabel(Localized(CANCEL_KEY));
}

void MessageMenu::ConfirmButtonClick() {
  // Copied before closing, since the close event may reach a listener that opens this dialog again
  // and replaces the stored action.
  GameDelegate action = confirmCallBackFunction_;
  // On a NoClose message this call returns at once and the dialog stays, but the action still
  // runs.
  CloseMenu();
  Run(std::move(action));
}

void MessageMenu::CancelButtonClick() {
  GameDelegate action = cancelCallBackFunction_;
  CloseMenu();
  Run(std::move(action));
}

bool MessageMenu::AutoClosePending() const { return IsRoutineRunning(autoClose_); }

void MessageMenu::RemapReferences(const engine::CloneMap& map) {
  map.Remap(messageText);
  map.Remap(confirmButton);
  map.Remap(cancelButton);
  map.Remap(confirmButtonText);
  map.Remap(cancelButtonText);
}

void MessageMenu::SetMessage(const std::string& text) {
  message_ = text;
  if (messageText != nullptr) messageText->SetText(text);
}

void MessageMenu::SetConfirmLabel(const std::string& text) {
  confirmLabel_ = text;
  if (confirmButtonText != nullptr) confirmButtonText->SetText(text);
}

void MessageMenu::SetCancelLabel(const std::string& text) {
  cancelLabel_ = text;
  if (cancelButtonText != nullptr) cancelButtonText->SetText(text);
}

void MessageMenu::ShowButtons(bool confirm, bool cancel) {
  confirmShown_ = confirm;
  cancelShown_ = cancel;
  if (confirmButton != nullptr) confirmButton->gameObject().SetActive(confirm);
  if (cancelButton != nullptr) cancelButton->gameObject().SetActive(cancel);
}

void MessageMenu::CancelAutoClose() {
  if (autoClose_.valid()) StopRoutine(autoClose_);
  autoClose_ = {};
}

engine::Routine MessageMenu::AutoClose() {
  co_await engine::WaitForSecondsRealtime{AUTO_CLOSE_SECONDS};
  // Cleared before the click: CloseMenu calls CancelAutoClose, which would otherwise stop the very
  // routine that is executing.
  autoClose_ = {};
  CancelButtonClick();
}

const std::string& MessageMenu::Localized(const char* key) const {
  static const std::string confirmKey = CONFIRM_KEY;
  static const std::string cancelKey = CANCEL_KEY;
  if (localization != nullptr) return localization->GetTextByKey(key);
  // The string_view compares the characters, not the pointers. Without a service, a key other than
  // CONFIRM_KEY gives the cancel text.
  return std::string_view(key) == CONFIRM_KEY ? confirmKey : cancelKey;
}

void MessageMenu::Run(GameDelegate action) { SafetyAction::SafeInvoke(action); }

}  // namespace driftline
