/*
 * Current gathers the candidates and Choose picks among them; Choose itself touches neither SDL
 * nor the environment, so its result depends on its arguments alone.
 */
#include "device/DeviceLocale.h"

#include <SDL.h>

#include <cstdlib>

namespace device {

std::string DeviceLocale::Current() {
  return Choose(SdlPreferredLocale(), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string DeviceLocale::Choose(std::string_view sdlLocale, const char* lcAll, const char* lcMessages,
                                 const char* lang) {
  if (!sdlLocale.empty()) return std::string(sdlLocale);
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Only where SDL already runs (the window): a headless run does not start SDL for this.
std::string DeviceLocale::SdlPreferredLocale() {
  // With 0 as its argument, SDL_WasInit returns the mask of all running subsystems, so 0 means
  // none.
  if (SDL_WasInit(0) == 0) return {};
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return {};
  std::string name;
  if (locales[0].language != nullptr) {
    name = locales[0].language;
    // "zh" with "TW" becomes "zh_TW"; without a country it stays "zh".
    if (locales[0].country != nullptr && *locales[0].country != '\0') name = name + "_" + locales[0].country;
  }
  SDL_free(locales);
  return name;
}

}  // namespace device
