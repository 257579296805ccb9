#pragma once
#include <string>
#include <string_view>

#include "core/FishLocation.h"
#include "framework/Menu.h"
#include "primitives/GameEvent.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace driftline {

class GameStateSO;
class LocalizationService;

// Announces the new fishing location every ten stages. The screen's animation is content:
// it plays when the screen is switched on and its end calls ChangeArea, which closes the
// screen and tells the fishing loop to set up the new stage.
class AreaTransitionMenu : public engine::ComponentOf<AreaTransitionMenu, Menu> {
 public:
  GameStateSO* gameStateSO = nullptr;
  engine::Text* locationText = nullptr;
  GameEvent* areaTransitionFinishedEvent = nullptr;
  // The location announced last; the game starts at the first one.
  FishLocation currentFishLocation = FishLocation::PacificOcean;
  // The transition's animation, never driven from here.
  engine::Animator* animator = nullptr;
  // The service to read; the process-wide one when not set.
  const LocalizationService* localization = nullptr;

  using Menu::OpenMenu;
  // The same location as last time: the transition is over at once and the screen stays
  // off. Otherwise it shows the location's name in capitals and switches on.
  void OpenMenu() override;
  // The end of the transition's animation.
  void ChangeArea();
  // Rewrites the shown name while the screen is on.
  void UpdateLocalization() override;

  // ASCII letters upper-cased; every other byte (Chinese text among them) stays.
  static std::string UpperCase(std::string_view text);

 private:
  void ShowLocationName();
};

}  // namespace driftline
