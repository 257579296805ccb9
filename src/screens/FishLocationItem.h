#pragma once
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;

// A location tab of the encyclopedia: "All" (-1) or one fishing location.
class FishLocationItem : public engine::ComponentOf<FishLocationItem> {
 public:
  static constexpr int ALL_LOCATIONS = -1;
  static constexpr float OTHER_TAB_OPACITY = 0.6f;

  int fishLocation = ALL_LOCATIONS;
  IntGameEvent* SwitchLocationCategoryEvent = nullptr;  // NOLINT(readability-identifier-naming): the channel's name
  engine::Text* text = nullptr;
  engine::Button* button = nullptr;
  // nullptr: the process-wide service.
  const LocalizationService* localization = nullptr;

  void UpdateText();
  void UpdateTextOpacity(bool onThisLocation);
  void SwitchToThisLocation();
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace driftline
