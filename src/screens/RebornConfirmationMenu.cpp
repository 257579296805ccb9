/*
 * Fills the dialog's labels from the user record each time it opens, and carries out the reborn on
 * confirmation. The labels share one text buffer, so each number is written out before the next is
 * formatted.
 */
#include "screens/RebornConfirmationMenu.h"

#include <fmt/format.h>

#include <iterator>
#include <type_traits>

#include "core/PlayerPrefSO.h"
#include "engine/ui/Text.h"
#include "screens/GeneralNumber.h"
#include "primitives/Require.h"

namespace driftline {

namespace {

constexpr double BONUS_PER_STAGE = 0.01;

}  // namespace

RebornConfirmationMenu::RebornConfirmationMenu(const References& required) : playerPrefSO(required.playerPrefSO) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "RebornConfirmationMenu needs playerPrefSO");
}

void RebornConfirmationMenu::OpenMenu() {
  Menu::OpenMenu();
  InitializeNumbers();
}

void RebornConfirmationMenu::InitializeNumbers() {
  const UserModel& user = playerPrefSO->userModel;
  const int stage = user.GameStage();
  auto show = [this](engine::Text* label, auto value) {
    buffer_.clear();
    // The value's type picks the format: integers and plain doubles go straight to fmt, anything
    // else through AppendGeneralNumber.
    if constexpr (std::is_integral_v<decltype(value)>) {
      fmt::format_to(std::back_inserter(buffer_), "{}", value);
    } else if constexpr (std::is_same_v<decltype(value), double>) {
      fmt::format_to(std::back_inserter(buffer_), "{}", value);
    } else {
      AppendGeneralNumber(buffer_, value);
    }
    if (label != nullptr) label->SetText(std::string_view(buffer_));
  };
  // Stages count from zero in the record, so 9 shows as 10. Widening before the addition keeps the
  // largest int from overflowing.
  show(currentStagesNum, int64_t{stage} + 1);
  show(totalSailedStagesNum, int64_t{user.total_reborn_game_stage});
  show(multiplierNum, BONUS_PER_STAGE);
  show(oldBaseStagesNum, user.GetBaseAttack(0));
  show(newBaseStagesNum, user.GetPredictedRebornBaseAttack(0, stage));
}

void RebornConfirmationMenu::OnConfirmButtonPress() {
  // The record changes first, so listeners to rebornEvent already read the state after the reborn.
  playerPrefSO->userModel.Reborn();
  if (rebornEvent != nullptr) rebornEvent->Raise();
  // The progress given up for the bonus: a power cut must not bring back one without the other.
  playerPrefSO->SaveUserDurably();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
}

}  // namespace driftline
