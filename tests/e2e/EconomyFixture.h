#pragma once
#include <algorithm>
#include <string>

#include "core/PlayerPrefSO.h"
#include "device/PreferenceStore.h"
#include "e2e/GameFixture.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "framework/MenuManager.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {

// The composed game with a player past the tutorial, and ways to reach its screens: by
// identifier, and through the HUD's buttons as a finger would.
class EconomyFixture : public GameFixture {
 protected:
  void StartPlaying() {
    StartGame();
    DismissTutorial();
  }
  template <class M>
  M* Screen(const StringVariable& id) {
    return dynamic_cast<M*>(Parts().menuManager->FindMenu(id.Value));
  }
  bool IsOpen(const StringVariable& id) {
    const auto& opened = Parts().menuManager->AllOpenedMenus();
    return std::find(opened.begin(), opened.end(), id.Value) != opened.end();
  }
  // Lists are laid out when the event system or the renderer next looks; a finger aims at
  // where the rows are then.
  static engine::Vector2 Centre(const engine::Transform& transform) {
    const engine::Transform* root = &transform;
    while (root->parent() != nullptr) root = root->parent();
    engine::RebuildLayout(root->gameObject());
    engine::UiRect r = transform.gameObject().GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void TapOn(const engine::Component& control) { Tap(Centre(control.transform())); }
  void TapOn(const engine::Transform& control) { Tap(Centre(control)); }
  engine::GameObject* HudChild(const char* name) {
    engine::Transform& hud = Parts().inGameUi->transform();
    for (int i = 0; i < hud.childCount(); ++i) {
      if (hud.GetChild(i)->gameObject().name() == name) return &hud.GetChild(i)->gameObject();
    }
    return nullptr;
  }
  // The record as the preference store holds it now.
  UserModel StoredUser() { return UserModel::FromJsonText(Assets().preferences.GetString(PlayerPrefSO::USER_KEY)); }
};

}  // namespace driftline::e2e
