#include "core/PlayerPrefSO.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "core/GameUtil.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace driftline {

namespace {

constexpr std::string_view NEW_USER_TEXT = "{}";

bool IsKnownLanguage(std::string_view code) {
  return code == "EN" || code == "ZH_CN" || code == "ZH_TW";
}

// 2021-03-14 17:05:09 UTC as 20210314T170509Z: digits and letters only, fine in any key.
std::string KeyStampOf(const engine::DateTime& utc) {
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.Year(), utc.Month(), utc.Day(),
                     utc.Hour(), utc.Minute(), utc.Second());
}

}  // namespace

PlayerPrefSO::PlayerPrefSO(device::PreferenceStore& preferences,
                           device::CredentialStore& credentials)
    : preferenceStore(preferences), credentialStore(credentials) {}

void PlayerPrefSO::ResetState() {
  isRefreshedToken = false;
  accessToken = credentialStore.Get(ACCESS_TOKEN_KEY).value_or("");
  accessTokenExpire = credentialStore.Get(ACCESS_TOKEN_EXPIRE_KEY).value_or("");
  sfxVolume = preferenceStore.GetFloat(SFX_VOLUME_KEY, 1);
  bgmVolume = preferenceStore.GetFloat(BGM_VOLUME_KEY, 1);
  canAskToReview = ReadFlag(CAN_ASK_TO_REVIEW_KEY, 1);
  hasShownTutorial = ReadFlag(HAS_SHOWN_TUTORIAL_KEY, 0);

  activePerks.clear();
  combinedAlpacaAttackMultiplier = 1;
  combinedFollowerAttackMultiplier = 1;
  combinedGoldMultiplier = 1;
  combinedIdleGoldMultiplier = 1;
  combinedRareCatchChanceMultiplier = 1;
  combinedAttacksPerSecond = 0;
  bossFishesNoPullBackPerk = false;

  activeDamageDatas.clear();
  totalActiveDamage = BigDouble(0.0);

  LoadUser();
  hasLocalUnsavedChanges = ReadFlag(HAS_LOCAL_UNSAVED_CHANGES_KEY, 1);
  lastOnlineTime = preferenceStore.GetString(LAST_ONLINE_TIME_KEY);
  InitLanguage();
}

// A stored record that cannot be read is kept aside, never overwritten, and the game goes
// on with a new one.
void PlayerPrefSO::LoadUser() {
  std::string text = preferenceStore.GetString(USER_KEY, NEW_USER_TEXT);
  if (text.empty()) text = NEW_USER_TEXT;
  try {
    userModel = UserModel::FromJsonText(text);
  } catch (const RecordReadError& error) {
    std::string backupKey = KeepUnreadableUser(text);
    engine::Log::Error(fmt::format(
        "The stored record cannot be read ({}); it is kept as \"{}\" and a new record is started",
        error.what(), backupKey));
    userModel = UserModel::FromJsonText(NEW_USER_TEXT);
  }
}

// One copy of each content: a start that saves nothing finds the same record again.
std::string PlayerPrefSO::KeepUnreadableUser(const std::string& text) {
  for (const std::string& kept : preferenceStore.KeysStartingWith(UNREADABLE_USER_KEY_PREFIX)) {
    if (preferenceStore.GetString(kept) == text) return kept;
  }
  std::string stem = fmt::format("{}{}", UNREADABLE_USER_KEY_PREFIX,
                                 KeyStampOf(engine::Clock::Current().UtcNow()));
  std::string key = stem;
  for (int n = 2; preferenceStore.HasKey(key); ++n) key = fmt::format("{}_{}", stem, n);
  preferenceStore.SetString(key, text);
  return key;
}

void PlayerPrefSO::InitLanguage() {
  if (!localizationService) return;
  std::string code;
  if (preferenceStore.HasKey(LANGUAGE_KEY)) {
    code = preferenceStore.GetString(LANGUAGE_KEY);
    if (!IsKnownLanguage(code)) {
      engine::Log::Warning(
          fmt::format("Stored language \"{}\" is unknown; the device language is used", code));
      code.clear();
    }
  }
  if (code.empty()) code = LanguageForDeviceLocale(deviceLocale ? deviceLocale() : std::string());
  currentLanguage = code;
  localizationService->SwitchLanguage(currentLanguage);
}

std::string PlayerPrefSO::LanguageForDeviceLocale(std::string_view localeName) {
  std::string name(localeName);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return c == '-' ? '_' : static_cast<char>(std::tolower(c));
  });
  if (!name.starts_with("zh")) return "EN";
  bool traditional = name.find("hant") != std::string::npos || name.find("_tw") != std::string::npos ||
                     name.find("_hk") != std::string::npos || name.find("_mo") != std::string::npos;
  return traditional ? "ZH_TW" : "ZH_CN";
}

void PlayerPrefSO::SaveUserInPlayerPref() {
  // Saved on every catch, so the text goes through a kept buffer.
  userModel.WriteJsonText(saveBuffer);
  preferenceStore.SetString(USER_KEY, saveBuffer);
  // The flag never goes back to false by itself; once set, a save need not commit it again.
  if (!hasLocalUnsavedChanges) SetHasLocalUnsavedChanges(true);
}

// Only the server's identity is taken; every progression field stays local.
void PlayerPrefSO::InitUserWithServerData(const UserModel& serverUserModel) {
  std::string localSaveId = userModel.save_id;
  userModel.id = serverUserModel.id;
  userModel.user_identities = serverUserModel.user_identities;
  if (!serverUserModel.save_id.empty() && userModel.save_id.empty()) {
    userModel.save_id = serverUserModel.save_id;
  }
  SaveUserInPlayerPref();
  if (userModel.save_id != localSaveId) SetHasLocalUnsavedChanges(true);
}

bool PlayerPrefSO::IsAccessTokenValid() const {
  if (accessToken.empty() || accessTokenExpire.empty()) return false;
  const engine::Clock& clock = engine::Clock::Current();
  // The server's own form: any of the common ones, each with one meaning.
  auto expiry = engine::DateTime::ParseGeneral(accessTokenExpire, clock.UtcOffsetMinutes());
  if (!expiry) {
    engine::Log::Warning(
        "The access token's expiry cannot be read as a date-time; the token counts as expired");
    return false;
  }
  return clock.Now() < *expiry;
}

void PlayerPrefSO::SetAccessToken(const std::optional<TokenModel>& tokenModel) {
  if (tokenModel) {
    accessToken = tokenModel->token;
    accessTokenExpire = tokenModel->expire;
    isRefreshedToken = true;
  } else {
    accessToken.clear();
    accessTokenExpire.clear();
    isRefreshedToken = false;
  }
  credentialStore.Set(ACCESS_TOKEN_KEY, accessToken);
  credentialStore.Set(ACCESS_TOKEN_EXPIRE_KEY, accessTokenExpire);
}

bool PlayerPrefSO::ReadFlag(std::string_view key, int defaultValue) const {
  return GameUtil::ToBool(std::to_string(preferenceStore.GetInt(key, defaultValue)));
}

void PlayerPrefSO::WriteFlag(std::string_view key, bool value) {
  preferenceStore.SetInt(key, value ? 1 : 0);
}

void PlayerPrefSO::SetHasLocalUnsavedChanges(bool value) {
  hasLocalUnsavedChanges = value;
  WriteFlag(HAS_LOCAL_UNSAVED_CHANGES_KEY, value);
}

void PlayerPrefSO::SetLanguage(const std::string& languageCode) {
  currentLanguage = languageCode;
  preferenceStore.SetString(LANGUAGE_KEY, languageCode);
}

void PlayerPrefSO::SetSfxVolume(float value) {
  sfxVolume = value;
  preferenceStore.SetFloat(SFX_VOLUME_KEY, value);
}

void PlayerPrefSO::SetBgmVolume(float value) {
  bgmVolume = value;
  preferenceStore.SetFloat(BGM_VOLUME_KEY, value);
}

void PlayerPrefSO::SetCanAskToReview(bool value) {
  canAskToReview = value;
  WriteFlag(CAN_ASK_TO_REVIEW_KEY, value);
}

void PlayerPrefSO::SetHasShownTutorial(bool value) {
  hasShownTutorial = value;
  WriteFlag(HAS_SHOWN_TUTORIAL_KEY, value);
}

void PlayerPrefSO::SetLastOnlineTime(const std::string& text) {
  lastOnlineTime = text;
  preferenceStore.SetString(LAST_ONLINE_TIME_KEY, text);
}

void PlayerPrefSO::AddActiveDamage(const BigDouble& damage) {
  totalActiveDamage = totalActiveDamage + damage;
  activeDamageDatas.push_back(DamageData{damage, engine::Clock::Current().Now()});
}

void PlayerPrefSO::UpdateActiveDamage() {
  engine::DateTime now = engine::Clock::Current().Now();
  auto firstInside = std::find_if(activeDamageDatas.begin(), activeDamageDatas.end(),
                                  [&](const DamageData& data) {
                                    return (now - data.time).TotalMilliseconds() <=
                                           ACTIVE_MILLISECONDS_TO_TRACK;
                                  });
  if (firstInside == activeDamageDatas.begin()) return;
  activeDamageDatas.erase(activeDamageDatas.begin(), firstInside);
  // Summed again rather than subtracted: taking a small hit back from a total that rounded it
  // away (1e14 + 0.3 - 1e14 - 0.3) would leave a negative residue on the HUD.
  totalActiveDamage = BigDouble::Zero;
  for (const DamageData& data : activeDamageDatas) totalActiveDamage += data.damage;
}

BigDouble PlayerPrefSO::Dps() const {
  return IdleDps() + totalActiveDamage * BigDouble(1000.0) /
                         BigDouble(static_cast<double>(ACTIVE_MILLISECONDS_TO_TRACK));
}

BigDouble PlayerPrefSO::IdleDps() const {
  BigDouble followers(0.0);
  if (followerCollection) {
    for (const auto& [id, follower] : userModel.UserFollowers()) {
      followers = followers + followerCollection->FollowerDps(id, follower.level);
    }
  }
  return followers * BigDouble(combinedFollowerAttackMultiplier) +
         userModel.Attack() * BigDouble(combinedAttacksPerSecond);
}

}  // namespace driftline
