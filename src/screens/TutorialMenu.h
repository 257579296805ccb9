#pragma once
#include "framework/Menu.h"

namespace driftline {

class PlayerPrefSO;

// The first-start instructions. The fishing loop opens it at every start until it has been
// closed once; closing it records that it has been shown.
class TutorialMenu : public engine::ComponentOf<TutorialMenu, Menu> {
 public:
  PlayerPrefSO* playerPrefSO = nullptr;

  void CloseMenu() override;
};

}  // namespace driftline
