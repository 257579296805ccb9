/*
 * Passes the requested language code on to the localisation service, unchanged.
 */
#include "game/LocalizationLanguageSwitch.h"

#include "localization/LocalizationService.h"

namespace driftline {

void LocalizationLanguageSwitch::SwitchLanguage(const std::string& languageCode) {
  service_.SetLocalization(languageCode);
}

}  // namespace driftline
