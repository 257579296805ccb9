#pragma once
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace driftline {

class LocalizationService;

// Shows the version of a picture (a title, a sign with words on it) for the current
// language: English for "EN", traditional Chinese for "ZH_TW", simplified Chinese for every
// other code. Refreshes when enabled and, through the composition, on language changes.
class LocaleImage : public engine::ComponentOf<LocaleImage> {
 public:
  const engine::Sprite* zhCNSprite = nullptr;
  const engine::Sprite* zhTWSprite = nullptr;
  const engine::Sprite* enSprite = nullptr;
  // The picture to change; its own object's image when not set.
  engine::Image* image = nullptr;
  // The service to follow; the process-wide one when not set.
  const LocalizationService* localization = nullptr;

  void UpdateLocalization();

  // The version for a language code.
  const engine::Sprite* SpriteFor(std::string_view languageCode) const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
};

}  // namespace driftline
