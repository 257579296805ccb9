/*
 * Builds the floating number's text and retires the object after a delay. Both ways of setting the
 * text fill shown_ and end in ShowBuffer, which adds the localised label. An amount is also kept
 * in value_, so that Refresh can write it again. Enabling the object starts the routine that
 * switches it off and hands it to the pool.
 */
#include "scenery/DamageText.h"

#include "core/PlayerPrefSO.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/BigDouble.h"
#include "primitives/DynamicPoolSO.h"

namespace driftline {

void DamageText::SetDamageText(std::string_view text) {
  if (damageText == nullptr) return;
  // Plain text has no amount behind it; clearing value_ makes a later Refresh leave it alone
  // instead of bringing back an older number.
  value_.reset();
  shown_.assign(text);
  ShowBuffer();
}

void DamageText::SetDamageText(const BigDouble& value) {
  value_ = value;
  Refresh();
}

void DamageText::Refresh() {
  if (damageText == nullptr || !value_) return;
  shown_.clear();
  if (playerPrefSO != nullptr) {
    playerPrefSO->AppendAmount(*value_, shown_);
  } else {
    value_->AppendGameNotation(shown_);
  }
  ShowBuffer();
}

// shown_ holds the number; the label follows it.
void DamageText::ShowBuffer() {
  shown_.append(" <size=15>").append(MetresLeftLabel()).append("</size >");
  damageText->SetText(std::string_view(shown_));
}

void DamageText::OnEnable() { StartRoutine(SetInactiveLater()); }

engine::Routine DamageText::SetInactiveLater() {
  co_await engine::WaitForSecondsRealtime{secondsToSetInactive};
  gameObject().SetActive(false);
  if (dynamicPoolSO != nullptr) dynamicPoolSO->ReturnObjectToPool(&gameObject());
}

const std::string& DamageText::MetresLeftLabel() {
  static const std::string untranslated(METRES_LEFT_KEY);
  const LocalizationService* service = localizationService != nullptr ? localizationService
                                                                      : LocalizationService::Instance();
  return service != nullptr ? metresLeft_.Get(*service) : untranslated;
}

}  // namespace driftline
