#pragma once

namespace engine {
class Scene;
class Text;
}  // namespace engine

namespace driftline {

class Assets;
class AreaTransitionMenu;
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

// Gives a text made later (a row of a list, a pooled label) the font of the current
// language, now and after every language change.
void FollowLanguage(engine::Text& text, Assets& assets);

}  // namespace driftline
