#include "framework/MenuManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "framework/Menu.h"

namespace driftline {

void MenuManager::Init() {
  allOpenedMenus_.clear();
  allOpenedMenus_.reserve(menus.size());
  spareIds_.reserve(menus.size());
  menuDict_.clear();
  for (Menu* menu : menus) {
    if (menu == nullptr) continue;
    // A menu without identifier asset is not registered; its own Init reports it.
    if (menu->Id() != nullptr && !menuDict_.try_emplace(menu->ID(), menu).second) {
      engine::Log::Error("Unable to add menu to manager, id exists: " + menu->ID());
    }
    menu->gameObject().SetActive(false);
    menu->Init();
  }
}

void MenuManager::OpenMenu(const std::string& id) {
  if (Menu* menu = MenuToOpen(id)) {
    BringToFront(*menu, id);
    menu->OpenMenu();
  }
}

void MenuManager::OpenMenu(const std::string& id, const std::string& data) {
  if (Menu* menu = MenuToOpen(id)) {
    BringToFront(*menu, id);
    menu->OpenMenu(data);
  }
}

void MenuManager::OpenMenu(const std::string& id, std::int64_t data) {
  if (Menu* menu = MenuToOpen(id)) {
    BringToFront(*menu, id);
    menu->OpenMenu(data);
  }
}

void MenuManager::OpenMenu(const std::string& id, const MessageMenuData& messageMenuData) {
  if (Menu* menu = MenuToOpen(id)) {
    BringToFront(*menu, id);
    menu->OpenMenu(messageMenuData);
  }
}

void MenuManager::CloseMenu(const std::string& id) {
  if (std::find(allOpenedMenus_.begin(), allOpenedMenus_.end(), id) == allOpenedMenus_.end()) return;
  if (Menu* menu = FindMenu(id)) menu->CloseMenu();
}

void MenuManager::OnCloseMenu(const std::string& id) {
  if (menuDict_.find(id) == menuDict_.end()) {
    engine::Log::Error("Unable to close non-existing menu: " + id);
    return;
  }
  auto opened = std::find(allOpenedMenus_.begin(), allOpenedMenus_.end(), id);
  if (opened == allOpenedMenus_.end()) return;
  spareIds_.push_back(std::move(*opened));  // its buffer serves the next opening
  allOpenedMenus_.erase(opened);
}

void MenuManager::CloseAllMenus() {
  // Closing menus leave the list while the walk is above them; the index is kept in range
  // in case a close takes more than its own entry with it.
  for (int i = static_cast<int>(allOpenedMenus_.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(allOpenedMenus_.size())) i = static_cast<int>(allOpenedMenus_.size()) - 1;
    if (i < 0) break;
    if (Menu* menu = FindMenu(allOpenedMenus_[static_cast<std::size_t>(i)])) menu->CloseMenu();
  }
}

void MenuManager::UpdateLocalization() {
  for (Menu* menu : menus) {
    if (menu != nullptr) menu->UpdateLocalization();
  }
}

void MenuManager::CloseTopMenuWithBackButton() {
  if (allOpenedMenus_.size() == 1) {
    engine::Log::Info("Cannot close last menu");
    return;
  }
  if (allOpenedMenus_.empty()) {
    engine::Log::Info("NO MORE OPENED MENUS. Might want to trigger ask for exit app here");
    return;
  }
  if (Menu* menu = FindMenu(allOpenedMenus_.back())) menu->CloseMenuWithBackButton();
}

Menu* MenuManager::FindMenu(const std::string& id) const {
  auto found = menuDict_.find(id);
  return found == menuDict_.end() ? nullptr : found->second;
}

void MenuManager::Update() {
  if (engine::Input::BackKeyDown()) CloseTopMenuWithBackButton();
}

Menu* MenuManager::MenuToOpen(const std::string& id) {
  Menu* menu = FindMenu(id);
  if (menu == nullptr) engine::Log::Info("menu not found, unable to open: " + id);
  return menu;
}

// Screens open and close all through play: the list's entries move, and the text of a
// closed entry is kept for the next, so that this makes no allocation once warm.
void MenuManager::BringToFront(Menu& menu, const std::string& id) {
  auto opened = std::find(allOpenedMenus_.begin(), allOpenedMenus_.end(), id);
  if (opened != allOpenedMenus_.end()) {
    std::rotate(opened, opened + 1, allOpenedMenus_.end());  // id may be that very entry
  } else if (!spareIds_.empty()) {
    std::string entry = std::move(spareIds_.back());
    spareIds_.pop_back();
    entry.assign(id);
    allOpenedMenus_.push_back(std::move(entry));
  } else {
    allOpenedMenus_.push_back(id);
  }
  menu.transform().SetAsLastSibling();
}

}  // namespace driftline
