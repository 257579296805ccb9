#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Menu.h"
#include "primitives/GameEvents.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace driftline {

class AudioSO;
class FishCollection;
class LocalizationService;
class NewFishDiscoverySO;
struct FishModel;

// The dialog for a species caught for the first time: its picture, name, collection bonus
// and stars. The queue feeds it one species at a time; each close shows the next.
class FishDiscoveryMenu : public engine::ComponentOf<FishDiscoveryMenu, Menu> {
 public:
  struct References {
    NewFishDiscoverySO* newFishDiscoverySO = nullptr;
    const FishCollection* fishCollection = nullptr;
  };
  explicit FishDiscoveryMenu(const References& required);

  NewFishDiscoverySO* const newFishDiscoverySO;
  const FishCollection* const fishCollection;
  engine::Image* fishImage = nullptr;
  engine::Text* fishNameText = nullptr;
  engine::Text* perksText = nullptr;
  const AudioSO* caughtNewSpeciesAudioSO = nullptr;
  AudioSOGameEvent* playSFXEvent = nullptr;
  // One per rarity, each holding that rarity's row of stars.
  std::vector<engine::GameObject*> starHolders;
  const FishModel* fishModel = nullptr;
  std::int64_t currentFishID = 0;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  using Menu::OpenMenu;
  void OpenMenu() override;
  void EnableStars();
  void CloseMenu() override;
  void UpdateLocalization() override;

 private:
  void ShowName();

  std::string perksBuffer_;
};

}  // namespace driftline
