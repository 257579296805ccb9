#pragma once

namespace engine {
class Button;
class Scene;
class Text;
}  // namespace engine

namespace driftline {

class Assets;
class AreaTransitionMenu;
class InGameUi;
class StringVariable;
class SettingsMenu;
class TutorialMenu;
struct SceneParts;

struct ScreenParts {
  SettingsMenu* settingsMenu = nullptr;
  TutorialMenu* tutorialMenu = nullptr;
  AreaTransitionMenu* areaTransitionMenu = nullptr;
};

// The settings, tutorial and area-transition screens on a canvas between the HUD and the
// dialogs, registered with the menu manager; the settings button on the HUD; the fixed HUD
// labels bound to their keys; and on every text of the scene built so far, the font of the
// current language. Call it once the rest of the scene is built.
ScreenParts BuildScreens(engine::Scene& scene, Assets& assets, const SceneParts& parts);

// The places of the buttons along the bottom of the HUD, left to right.
enum class HudMenuSlot { Upgrades, Followers, Encyclopedia, Shop };

// A round button in its place along the bottom of the HUD that opens the menu with the
// given identifier.
engine::Button* AddHudMenuButton(engine::Scene& scene, InGameUi& hud, Assets& assets, HudMenuSlot slot,
                                 const char* name, const char* icon, const StringVariable& menuId);

// Gives a text made later (a row of a list, a pooled label) the font of the current
// language, now and after every language change.
void FollowLanguage(engine::Text& text, Assets& assets);

}  // namespace driftline
