/*
 * Declares a menu built from three required services and a set of optional widgets, which are
 * checked for null before use. Init has to run before the first OpenMenu, as it seeds the star
 * list; the private state lets a language change redraw the same card.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Menu.h"

namespace engine {
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace driftline {

class DynamicPoolSO;
class FishCollection;
class LocalizationService;
class PlayerPrefSO;

// The card of a caught species: name, bonus, picture, location, day or night, stars, the
// number caught and the smallest and largest catch.
class FishInfoMenu : public engine::ComponentOf<FishInfoMenu, Menu> {
 public:
  static constexpr int STAR_POOL_LIMIT = 100;

  struct References {
    DynamicPoolSO* dynamicPoolSO = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    const FishCollection* fishCollection = nullptr;
  };
  explicit FishInfoMenu(const References& required);

  DynamicPoolSO* const dynamicPoolSO;
  PlayerPrefSO* const playerPrefSO;
  const FishCollection* const fishCollection;
  // Also serves as the first star on the card, so it is shown and not just cloned.
  engine::Image* starTemplate = nullptr;
  engine::Transform* starTemplateHolder = nullptr;
  engine::Text* titleText = nullptr;
  engine::Text* caughtText = nullptr;
  engine::Text* dpsText = nullptr;
  engine::Text* locationTitleText = nullptr;
  engine::Text* fishLocationText = nullptr;
  engine::Text* smallestTitleText = nullptr;
  engine::Text* smallestFishText = nullptr;
  engine::Text* largestTitleText = nullptr;
  engine::Text* largestFishText = nullptr;
  engine::Image* dayImage = nullptr;
  engine::Image* fishSprite = nullptr;
  const engine::Sprite* sunSprite = nullptr;
  const engine::Sprite* moonSprite = nullptr;
  // Grows to the highest rarity shown so far plus one; surplus stars are hidden, not removed.
  std::vector<engine::Image*> starList;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  void Init() override;
  using Menu::OpenMenu;
  void OpenMenu(std::int64_t fishID) override;
  void UpdateLocalization() override;

 private:
  const std::string& Localized(std::string_view key) const;
  void ShowStars(int rarity);
  void SetText(engine::Text* label, const std::string& text);

  // 0 until a card has been opened; UpdateLocalization then does nothing.
  std::int64_t shownFishID_ = 0;
  // Scratch space for one label at a time; clear or assign it before each use.
  std::string buffer_;
};

}  // namespace driftline
