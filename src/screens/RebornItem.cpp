/*
 * Draws the reborn button as open or locked and, when it is open, asks for the disclaimer menu by
 * raising its ID. Init and the click both rely on CanReborn, which reads the current record.
 */
#include "screens/RebornItem.h"

#include <fmt/format.h>

#include "core/PlayerPrefSO.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/Require.h"
#include "primitives/StringVariable.h"

namespace driftline {

RebornItem::RebornItem(const References& required) : playerPrefSO(required.playerPrefSO) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "RebornItem needs playerPrefSO");
}

bool RebornItem::CanReborn() const {
  const UserModel& user = playerPrefSO->userModel;
  // Both sides count from zero: a threshold of 99 opens at stage 99, which the locked caption
  // calls 100.
  return user.GameStage() >= user.RebornGameStage();
}

void RebornItem::Init() {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  const bool open = CanReborn();
  if (buttonImage != nullptr) buttonImage->sprite = open ? enabledButtonSprite : disabledButtonSprite;
  buttonBuffer_.clear();
  if (open) {
    buttonBuffer_ += service->GetTextByKey("Sail Button Text");
  } else {
    // The stage as the HUD numbers it; 64 bits, as the threshold may be the top of the range.
    fmt::format_to(std::back_inserter(buttonBuffer_), "{0} {1}", service->GetTextByKey("Unlock At Stage"),
                   int64_t{playerPrefSO->userModel.RebornGameStage()} + 1);
  }
  // The label is set only when the caption differs from the one it already shows.
  if (rebornButtonText != nullptr && rebornButtonText->text() != buttonBuffer_) {
    rebornButtonText->SetText(std::string_view(buttonBuffer_));
  }
}

void RebornItem::OnRebornButtonClick() {
  // Checked again here, because the button's picture only tells the state at the last Init.
  if (!CanReborn()) return;
  if (openMenuWithStringEvent != nullptr && rebornDisclaimerMenuID != nullptr) {
    openMenuWithStringEvent->Raise(rebornDisclaimerMenuID->Value);
  }
}

}  // namespace driftline
