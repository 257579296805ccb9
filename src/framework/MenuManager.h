#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "primitives/MessageMenuData.h"

namespace driftline {

class Menu;

// Owns every menu of the game and the order of the opened ones (bottom to top). Its handlers
// are driven by the menu channels; every frame it turns the back key (Escape, Left Arrow)
// into a request to close the topmost menu.
class MenuManager : public engine::ComponentOf<MenuManager> {
 public:
  // Every menu of the game, set when the scene is composed.
  std::vector<Menu*> menus;

  // Registers the menus by identifier, switches each off and runs its Init. A second menu
  // with a known identifier is logged and never opened by the manager.
  void Init();

  // Brings the menu to the front (last opened, drawn above its siblings) and runs its
  // matching open operation, also when it is open already. An unknown identifier is logged.
  void OpenMenu(const std::string& id);
  void OpenMenu(const std::string& id, const std::string& data);
  void OpenMenu(const std::string& id, std::int64_t data);
  void OpenMenu(const std::string& id, const MessageMenuData& messageMenuData);

  // Asks an open menu to close; its own CloseMenu decides. Nothing when it is not open.
  void CloseMenu(const std::string& id);
  // A menu closed: forget it.
  void OnCloseMenu(const std::string& id);
  // Asks every open menu to close, topmost first; those that refuse stay.
  void CloseAllMenus();
  // Every menu, open or not, in list order.
  void UpdateLocalization();
  // What the back key does: closes the topmost menu if it allows it, never the last one.
  void CloseTopMenuWithBackButton();

  // Bottom to top; empty before Init.
  const std::vector<std::string>& AllOpenedMenus() const { return allOpenedMenus_; }
  // The registered menu with that identifier, else nullptr.
  Menu* FindMenu(const std::string& id) const;

 protected:
  void Update() override;

 private:
  // The registered menu, logging "menu not found" when there is none.
  Menu* MenuToOpen(const std::string& id);
  void BringToFront(Menu& menu, const std::string& id);

  std::vector<std::string> allOpenedMenus_;
  std::vector<std::string> spareIds_;  // texts of closed entries, kept with their buffers
  std::unordered_map<std::string, Menu*> menuDict_;
};

}  // namespace driftline
