/*
 * Sets a label's font family from the service's language code, on enabling and on each
 * UpdateLocalization call. A label found on the own object is kept for later calls, and without a
 * service the default language decides. Only the font changes, not the words.
 */
#include "screens/LocaleText.h"

#include "engine/scene/GameObject.h"
#include "localization/LocalizationService.h"

namespace driftline {

void LocaleText::UpdateLocalization() {
  if (textLabel == nullptr) textLabel = GetComponent<engine::Text>();
  if (textLabel == nullptr) return;
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::InstanceIfExists();
  std::string_view code = service != nullptr ? std::string_view(service->Localization())
                                             : LocalizationService::DEFAULT_LANGUAGE;
  textLabel->fontFamily = UsesChineseFont(code) ? chineseFontAsset : englishFontAsset;
}

bool LocaleText::UsesChineseFont(std::string_view languageCode) {
  return languageCode == "ZH_CN" || languageCode == "ZH_TW";
}

void LocaleText::RemapReferences(const engine::CloneMap& map) { map.Remap(textLabel); }

void LocaleText::OnEnable() { UpdateLocalization(); }

}  // namespace driftline
