#pragma once
#include <string>

#include "core/PlayerPrefSO.h"

namespace driftline {

class LocalizationService;

// Lets the profile switch the localisation service without knowing it.
class LocalizationLanguageSwitch : public LanguageSwitch {
 public:
  explicit LocalizationLanguageSwitch(LocalizationService& service) : service_(service) {}
  void SwitchLanguage(const std::string& languageCode) override;

 private:
  LocalizationService& service_;
};

}  // namespace driftline
