#include "scenery/DamageText.h"

#include "engine/ui/Text.h"
#include "framework/DynamicPoolSO.h"
#include "screens/LocalizationService.h"

namespace driftline {

void DamageText::SetDamageText(const std::string& text) {
  if (damageText == nullptr) return;
  const std::string& label = MetresLeftLabel();
  std::string shown;
  shown.reserve(text.size() + label.size() + 20);
  shown.append(text).append(" <size=15>").append(label).append("</size >");
  damageText->SetText(std::move(shown));
}

void DamageText::OnEnable() { StartRoutine(SetInactiveLater()); }

engine::Routine DamageText::SetInactiveLater() {
  co_await engine::WaitForSecondsRealtime{secondsToSetInactive};
  gameObject().SetActive(false);
  if (dynamicPoolSO != nullptr) dynamicPoolSO->ReturnObjectToPool(&gameObject());
}

const std::string& DamageText::MetresLeftLabel() const {
  static const std::string untranslated(METRES_LEFT_KEY);
  const LocalizationService* service =
      localizationService != nullptr ? localizationService : LocalizationService::Instance();
  return service != nullptr ? service->GetTextByKey(METRES_LEFT_KEY) : untranslated;
}

}  // namespace driftline
