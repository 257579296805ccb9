/*
 * Keeps a pointer to the service's own string, so the version check must run before each use of
 * it.
 */
#include "localization/KeptText.h"

#include "localization/LocalizationService.h"

namespace driftline {

const std::string& KeptText::Get(const LocalizationService& service) {
  if (text_ == nullptr || service_ != &service || version_ != service.TextsVersion()) {
    text_ = &service.GetTextByKey(key_);
    service_ = &service;
    version_ = service.TextsVersion();
  }
  return *text_;
}

}  // namespace driftline
