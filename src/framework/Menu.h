#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace driftline {

// The base of every screen and dialog: a component on the screen's root object, identified
// by the Value of its identifier asset. The MenuManager opens and closes menus; a menu that
// closes announces its identifier on onCloseMenuEvent so the manager can forget it.
//
// Screens replace the operations they need. A subclass that replaces one OpenMenu overload
// should bring the others into scope (`using Menu::OpenMenu;`).
class Menu : public engine::ComponentOf<Menu> {
 public:
  // Logs "Menu ID not set: <object name>" when the identifier is missing. The manager
  // calls it once.
  virtual void Init();
  // Switches the menu's object on: it shows and its listeners register.
  virtual void OpenMenu();
  // The data variants open the menu and ignore the data unless a screen replaces them.
  virtual void OpenMenu(const std::string& data);
  virtual void OpenMenu(std::int64_t data);
  virtual void OpenMenu(const std::string& data, bool data2);
  virtual void OpenMenu(const MessageMenuData& data);
  // Announces the identifier on onCloseMenuEvent, then switches the object off. Close
  // buttons call it.
  virtual void CloseMenu();
  // CloseMenu when the back key may close this menu; otherwise nothing.
  virtual void CloseMenuWithBackButton();
  // Puts the texts of the current language in place; nothing in the base.
  virtual void UpdateLocalization();

  // The identifier; empty when the identifier asset is not set.
  const std::string& ID() const;
  // Asks for another menu by raising openMenuEvent; this one stays open underneath.
  void OpenAnotherMenu(const StringVariable& anotherMenuID);

  // Composition.
  void SetID(const StringVariable* menuID) { id_ = menuID; }
  void SetOnCloseMenuEvent(StringGameEvent* channel) { onCloseMenuEvent_ = channel; }
  void SetOpenMenuEvent(StringGameEvent* channel) { openMenuEvent_ = channel; }
  void SetCanCloseWithAndroidBackButton(bool value) { canCloseWithAndroidBackButton = value; }
  bool CanCloseWithAndroidBackButton() const { return canCloseWithAndroidBackButton; }
  const StringVariable* Id() const { return id_; }

 protected:
  bool canCloseWithAndroidBackButton = false;

 private:
  const StringVariable* id_ = nullptr;
  StringGameEvent* onCloseMenuEvent_ = nullptr;
  StringGameEvent* openMenuEvent_ = nullptr;
};

}  // namespace driftline
