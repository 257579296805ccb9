/*
 * Shows the local record beside the server's so that the player can choose which to keep. OpenMenu
 * fills both sets of labels through Show, and either choice ends in CloseMenu, which asks for a
 * foreground upload. The chosen record must therefore be in playerPrefSO before the menu closes.
 */
#include "backend/SyncDataMenu.h"

#include <fmt/format.h>

#include <array>

#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"

namespace driftline {

namespace {

constexpr std::array<const char*, 12> ENGLISH_MONTHS = {"January",   "February", "March",    "April",
                                                        "May",       "June",     "July",     "August",
                                                        "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> CHINESE_MONTHS = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};

void SetText(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->SetText(text);
}

}  // namespace

std::string SyncDataMenu::FormatUpdatedAt(std::string_view updatedAt, std::string_view language, int utcOffsetMinutes) {
  const auto parsed = engine::DateTime::ParseGeneral(updatedAt, utcOffsetMinutes);
  // Text that cannot be parsed as a time is shown as a dash.
  if (!parsed) return "-";
  const engine::DateTime local = parsed->ToLocalTime(utcOffsetMinutes);
  const bool chinese = language.starts_with("ZH");
  // Months count from 1, the name tables from 0.
  const int month = local.Month() - 1;
  // Twelve-hour clock: 00:07 on 5 March 2024 gives "05 March 2024 12:07 AM", and 13:05 gives 1:05
  // PM.
  const int hour = local.Hour() % 12 == 0 ? 12 : local.Hour() % 12;
  const bool morning = local.Hour() < 12;
  const char* half = chinese ? (morning ? "上午" : "下午") : (morning ? "AM" : "PM");
  return fmt::format("{:02} {} {:04} {}:{:02} {}", local.Day(), chinese ? CHINESE_MONTHS[month] : ENGLISH_MONTHS[month],
                     local.Year(), hour, local.Minute(), half);
}

void SyncDataMenu::Show(const UserModel& record, engine::Text* level, engine::Text* gameLevel,
                        engine::Text* updatedAt) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  const std::string language = service != nullptr ? service->Localization() : "EN";
  SetText(level, std::to_string(record.Level() + 1));
  // Ten stages make one displayed level, counted from 1: stage 0 shows 1, stage 20 shows 3.
  SetText(gameLevel, std::to_string(record.stage / 10 + 1));
  SetText(updatedAt, FormatUpdatedAt(record.updated_at, language, engine::Clock::Current().UtcOffsetMinutes()));
}

void SyncDataMenu::OpenMenu() {
  Menu::OpenMenu();
  if (playerPrefSO != nullptr) Show(playerPrefSO->userModel, localLevelText, localGameLevelText, localUpdatedAtText);
  if (gameStateSO != nullptr && gameStateSO->tempServerUserModel) {
    Show(*gameStateSO->tempServerUserModel, serverLevelText, serverGameLevelText, serverUpdatedAtText);
  }
}

void SyncDataMenu::CloseMenu() {
  Menu::CloseMenu();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(false);
}

// The local record is already in place, so closing is enough to send it.
void SyncDataMenu::OnUseLocalDataClick() { CloseMenu(); }

void SyncDataMenu::OnUseServerDataClick() {
  if (playerPrefSO != nullptr && gameStateSO != nullptr && gameStateSO->tempServerUserModel) {
    // Done before CloseMenu, whose upload takes its body from playerPrefSO. Without a server
    // record the local one is kept and the menu just closes.
    playerPrefSO->UseServerUser(*gameStateSO->tempServerUserModel);
    if (userReplacedEvent != nullptr) userReplacedEvent->Raise();
  }
  CloseMenu();
}

void SyncDataMenu::OnNetworkSaveMeSuccess() { CloseMenu(); }

}  // namespace driftline
