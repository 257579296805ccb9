#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Log.h"
#include "framework/Menu.h"
#include "framework/MenuManager.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"

namespace frameworktest {

// A screen that notes which of its operations ran.
class ScreenMenu : public engine::ComponentOf<ScreenMenu, driftline::Menu> {
 public:
  std::vector<std::string>* calls = nullptr;

  using Menu::OpenMenu;
  void Init() override {
    Note("Init");
    Menu::Init();
  }
  void OpenMenu() override {
    Note("Open");
    Menu::OpenMenu();
  }
  void OpenMenu(const std::string& data) override {
    Note("Open text " + data);
    Menu::OpenMenu(data);
  }
  void OpenMenu(std::int64_t data) override {
    Note("Open number " + std::to_string(data));
    Menu::OpenMenu(data);
  }
  void OpenMenu(const driftline::MessageMenuData& data) override {
    Note("Open message " + data.message);
    Menu::OpenMenu(data);
  }
  void CloseMenu() override {
    Note("Close");
    Menu::CloseMenu();
  }
  void UpdateLocalization() override { Note("Localize"); }

 private:
  void Note(const std::string& what) {
    if (calls != nullptr) calls->push_back(gameObject().name() + " " + what);
  }
};

// The menu part of the scene as the game composes it: a manager on its own object, the
// menus under one canvas object, the menu channels of the catalogue wired to the manager,
// scripted input for the back key and a capture of the log.
struct MenuWorld {
  engine::Engine engine;
  engine::ScriptedInput input;
  driftline::ChannelCatalogue channels;
  std::map<std::string, std::unique_ptr<driftline::StringVariable>> ids;
  engine::GameObject* canvas = engine.scene().CreateGameObject("Canvas");
  driftline::MenuManager* manager = engine.scene().CreateGameObject("Menus")->AddComponent<driftline::MenuManager>();
  std::vector<std::string> calls;
  std::vector<std::string> closed;  // identifiers announced on onCloseMenuEvent, in order
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};

  MenuWorld() {
    engine.SetInputSource(&input);
    using driftline::MenuManager;
    Listen(channels.openMenuEvent, manager, &MenuManager::OpenMenu);
    Listen(channels.openAnotherMenuWithData, manager, &MenuManager::OpenMenu);
    Listen(channels.openMenuWithDataEvent, manager, &MenuManager::OpenMenu);
    Listen(channels.closeMenuEvent, manager, &MenuManager::CloseMenu);
    Listen(channels.onCloseMenuEvent, manager, &MenuManager::OnCloseMenu);
    Listen(channels.closeAllMenusEvent, manager, &MenuManager::CloseAllMenus);
    Listen(channels.updateLocaleEvent, manager, &MenuManager::UpdateLocalization);
    Listen(manager->gameObject(), channels.onCloseMenuEvent, [this](const std::string& id) { closed.push_back(id); });
  }

  driftline::StringVariable* Id(const std::string& value) {
    auto& slot = ids[value];
    if (!slot) slot = std::make_unique<driftline::StringVariable>(value);
    return slot.get();
  }

  // A menu on its own object under the canvas, known to the manager. Call Init afterwards.
  template <class M = ScreenMenu>
  M* AddMenu(const std::string& name, bool backKeyCloses = true, const char* id = nullptr) {
    engine::GameObject* object = engine.scene().CreateGameObject(name, &canvas->transform());
    M* menu = object->AddComponent<M>();
    if constexpr (std::is_base_of_v<ScreenMenu, M>) menu->calls = &calls;
    menu->SetID(Id(id != nullptr ? id : name));
    menu->SetOnCloseMenuEvent(&channels.onCloseMenuEvent);
    menu->SetOpenMenuEvent(&channels.openMenuEvent);
    menu->SetCanCloseWithAndroidBackButton(backKeyCloses);
    manager->menus.push_back(menu);
    return menu;
  }

  void Open(const std::string& id) { channels.openMenuEvent.Raise(id); }
  void PressBack(engine::KeyCode key = engine::KeyCode::Escape) {
    input.PressKey(key);
    engine.Frame(0.25);
  }
  std::vector<std::string> Opened() const { return manager->AllOpenedMenus(); }
  // The canvas children's names in sibling (drawing) order.
  std::vector<std::string> DrawOrder() const {
    std::vector<std::string> names;
    for (int i = 0; i < canvas->transform().childCount(); ++i) {
      names.push_back(canvas->transform().GetChild(i)->gameObject().name());
    }
    return names;
  }
};

}  // namespace frameworktest
