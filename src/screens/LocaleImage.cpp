/*
 * Puts one of three sprites on an image according to the service's language code, whenever the
 * component is enabled or UpdateLocalization is called. An image found on the own object is kept
 * for later calls; without a service the default language decides.
 */
#include "screens/LocaleImage.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "localization/LocalizationService.h"

namespace driftline {

void LocaleImage::UpdateLocalization() {
  if (image == nullptr) image = GetComponent<engine::Image>();
  if (image == nullptr) return;
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::InstanceIfExists();
  std::string_view code = service != nullptr ? std::string_view(service->Localization())
                                             : LocalizationService::DEFAULT_LANGUAGE;
  image->sprite = SpriteFor(code);
}

// The match is exact, so "en" in lower case gets the simplified Chinese picture.
const engine::Sprite* LocaleImage::SpriteFor(std::string_view languageCode) const {
  if (languageCode == "EN") return enSprite;
  if (languageCode == "ZH_TW") return zhTWSprite;
  return zhCNSprite;
}

void LocaleImage::RemapReferences(const engine::CloneMap& map) { map.Remap(image); }

void LocaleImage::OnEnable() { UpdateLocalization(); }

}  // namespace driftline
