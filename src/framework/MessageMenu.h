#pragma once
#include <string>

#include "engine/runtime/Routine.h"
#include "framework/Menu.h"
#include "primitives/GameDelegate.h"
#include "primitives/MessageMenuData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;

// The one dialog for every message: its kind decides the buttons, whether it closes itself
// after AUTO_CLOSE_SECONDS and whether it closes at all. Opening it again replaces the
// message and the actions; there is never more than one message on screen.
//
// Showing a button switches its object on. The composition connects the buttons' onClick to
// ConfirmButtonClick and CancelButtonClick.
//
// The automatic close counts real seconds, so it also runs while the game's time is
// stopped. It belongs to one opening: opening again or closing the dialog by a button or
// the back key cancels it, so it can never close a later message or run a stale action.
class MessageMenu : public engine::ComponentOf<MessageMenu, Menu> {
 public:
  static constexpr double AUTO_CLOSE_SECONDS = 2;
  static constexpr const char* CONFIRM_KEY = "Confirm";
  static constexpr const char* CANCEL_KEY = "Cancel";

  // Set when the scene is composed. Without a localisation service the standard labels show
  // their keys; without widgets the dialog only keeps the state the accessors below report.
  engine::Text* messageText = nullptr;
  engine::Button* confirmButton = nullptr;
  engine::Button* cancelButton = nullptr;
  engine::Text* confirmButtonText = nullptr;
  engine::Text* cancelButtonText = nullptr;
  const LocalizationService* localization = nullptr;

  using Menu::OpenMenu;
  void OpenMenu(const MessageMenuData& data) override;
  // Closes unless the dialog is a NoClose message.
  void CloseMenu() override;
  // Like the cancel button when it shows, else like the confirm button; nothing on a
  // NoClose message.
  void CloseMenuWithBackButton() override;
  // The standard labels of the current language, also over custom ones.
  void UpdateLocalization() override;

  // Closes, then runs the confirm action.
  void ConfirmButtonClick();
  // Closes, then runs the cancel action. The automatic close runs it too.
  void CancelButtonClick();

  // What the dialog shows.
  const std::string& MessageText() const { return message_; }
  const std::string& ConfirmButtonText() const { return confirmLabel_; }
  const std::string& CancelButtonText() const { return cancelLabel_; }
  bool ConfirmButtonShown() const { return confirmShown_; }
  bool CancelButtonShown() const { return cancelShown_; }
  bool CanClose() const { return canClose_; }
  bool AutoClosePending() const;

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void SetMessage(const std::string& text);
  void SetConfirmLabel(const std::string& text);
  void SetCancelLabel(const std::string& text);
  void ShowButtons(bool confirm, bool cancel);
  void CancelAutoClose();
  engine::Routine AutoClose();
  const std::string& Localized(const char* key) const;
  // Runs a copy: the action may open this dialog again, which replaces the stored one.
  static void Run(GameDelegate action);

  GameDelegate confirmCallBackFunction_;
  GameDelegate cancelCallBackFunction_;
  bool canClose_ = true;
  std::string message_;
  std::string confirmLabel_;
  std::string cancelLabel_;
  bool confirmShown_ = false;
  bool cancelShown_ = false;
  engine::RoutineHandle autoClose_;
};

}  // namespace driftline
