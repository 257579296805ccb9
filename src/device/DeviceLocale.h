#pragma once
#include <string>
#include <string_view>

namespace device {

// The language the device is set to, as a locale name such as "zh_TW.UTF-8" or "en_US".
class DeviceLocale {
 public:
  // SDL's first preferred locale where SDL is running, else the first of LC_ALL,
  // LC_MESSAGES and LANG that is set and not empty (the order in which POSIX lets them
  // override each other). Empty when nothing says.
  static std::string Current();

  // The same choice from given values; nullptr or empty means not set.
  static std::string Choose(std::string_view sdlLocale, const char* lcAll, const char* lcMessages, const char* lang);

 private:
  static std::string SdlPreferredLocale();
};

}  // namespace device
