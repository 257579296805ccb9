/*
 * Hands a page address to the system through SDL, once Settings::CheckPageUrl has no objection and
 * SDL video is running; otherwise logs a warning and returns false.
 */
#include "device/WebPage.h"

#include <SDL.h>

#include "device/Settings.h"
#include "engine/runtime/Log.h"

namespace device {

bool WebPage::Open(const std::string& url) {
  if (auto why = Settings::CheckPageUrl(url)) {
    engine::Log::Warning("The page " + url + " is not opened: " + *why);
    return false;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_OpenURL(url.c_str()) != 0) {
    engine::Log::Warning("The page " + url + " cannot be opened here; open it in a browser");
    return false;
  }
  return true;
}

}  // namespace device
