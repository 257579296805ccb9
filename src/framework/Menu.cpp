/*
 * Gives screens their default behaviour: each data variant of OpenMenu ends in the plain one,
 * which activates the object, and closing raises an event before deactivating it.
 */
#include "framework/Menu.h"

#include "engine/runtime/Log.h"

namespace driftline {

void Menu::Init() {
  if (id_ == nullptr) engine::Log::Error("Menu ID not set: " + gameObject().name());
}

void Menu::OpenMenu() { gameObject().SetActive(true); }

void Menu::OpenMenu(const std::string& data) {
  (void)data;
  // A virtual call, so a subclass that replaces only the plain OpenMenu is reached from here too.
  OpenMenu();
}

void Menu::OpenMenu(std::int64_t data) {
  (void)data;
  OpenMenu();
}

void Menu::OpenMenu(const std::string& data, bool data2) {
  (void)data;
  (void)data2;
  OpenMenu();
}

void Menu::OpenMenu(const MessageMenuData& data) {
  (void)data;
  OpenMenu();
}

void Menu::CloseMenu() {
  if (onCloseMenuEvent_ != nullptr) onCloseMenuEvent_->Raise(ID());
  gameObject().SetActive(false);
}

void Menu::CloseMenuWithBackButton() {
  if (canCloseWithAndroidBackButton) CloseMenu();
}

void Menu::UpdateLocalization() {}

const std::string& Menu::ID() const {
  static const std::string none;
  // A static empty string backs the returned reference when no identifier is set.
  return id_ != nullptr ? id_->Value : none;
}

void Menu::OpenAnotherMenu(const StringVariable& anotherMenuID) {
  if (openMenuEvent_ != nullptr) openMenuEvent_->Raise(anotherMenuID.Value);
}

}  // namespace driftline
