#pragma once
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace driftline {

class LocalizationService;

// Gives a text the font of the current language: the English font for "EN", the Chinese one
// for "ZH_CN" and "ZH_TW", the English one for any other code. It refreshes when it is
// enabled; the composition also runs UpdateLocalization on the language-changed channel.
class LocaleText : public engine::ComponentOf<LocaleText> {
 public:
  // The text to restyle; its own object's text when not set.
  engine::Text* textLabel = nullptr;
  engine::FontFamily englishFontAsset = engine::FontFamily::Latin;
  engine::FontFamily chineseFontAsset = engine::FontFamily::Chinese;
  // The service to follow; the process-wide one when not set.
  const LocalizationService* localization = nullptr;

  void UpdateLocalization();

  // Whether a language code reads in the Chinese font.
  static bool UsesChineseFont(std::string_view languageCode);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
};

}  // namespace driftline
