/*
 * Loads the player's record, settings and token from the two stores, then keeps the members and
 * the stored entries in step. ResetState comes first: until it has run, the getters give only the
 * members' initial values. The record is parsed into userModel and written back through
 * saveBuffer_; one that is unreadable or lost goes by way of KeepUnreadableUser and RestoreUser.
 * The damage figures are not stored: AddActiveDamage feeds a sliding window, UpdateActiveDamage
 * trims it, and Dps adds its average to the idle damage.
 */
#include "core/PlayerPrefSO.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "primitives/ChineseUnits.h"
#include "primitives/GameUtil.h"
#include "core/RecordBackups.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace driftline {

namespace {

// A new record is an empty JSON object, so it passes through the same parser as a stored one.
constexpr std::string_view NEW_USER_TEXT = "{}";

// The comparison is exact: "zh_tw" is not a known code.
bool IsKnownLanguage(std::string_view code) { return code == "EN" || code == "ZH_CN" || code == "ZH_TW"; }

// 2021-03-14 17:05:09 UTC as 20210314T170509Z: digits and letters only, fine in any key.
std::string KeyStampOf(const engine::DateTime& utc) {
  // Fixed widths with leading zeros make the stamps sort by time as plain text.
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.Year(), utc.Month(), utc.Day(), utc.Hour(), utc.Minute(),
                     utc.Second());
}

}  // namespace

PlayerPrefSO::PlayerPrefSO(device::PreferenceStore& preferences, device::CredentialStore& credentials)
    : preferenceStore_(preferences), credentialStore_(credentials) {}

void PlayerPrefSO::ResetCombinedPerkValues() {
  // Factors rest at 1 and the attack rate at 0, so IdleDps is then the followers' plain sum.
  combinedAlpacaAttackMultiplier = 1;
  combinedFollowerAttackMultiplier = 1;
  combinedGoldMultiplier = 1;
  combinedIdleGoldMultiplier = 1;
  combinedRareCatchChanceMultiplier = 1;
  combinedAttacksPerSecond = 0;
  bossFishesNoPullBackPerk = false;
}

void PlayerPrefSO::ResetState() {
  isRefreshedToken = false;
  // A missing token becomes an empty text, which IsAccessTokenValid takes as no valid token.
  accessToken_ = credentialStore_.Get(ACCESS_TOKEN_KEY).value_or("");
  accessTokenExpire_ = credentialStore_.Get(ACCESS_TOKEN_EXPIRE_KEY).value_or("");
  sfxVolume_ = preferenceStore_.GetFloat(SFX_VOLUME_KEY, 1);
  bgmVolume_ = preferenceStore_.GetFloat(BGM_VOLUME_KEY, 1);
  canAskToReview_ = ReadFlag(CAN_ASK_TO_REVIEW_KEY, 1);
  hasShownTutorial_ = ReadFlag(HAS_SHOWN_TUTORIAL_KEY, 0);
  ReadBatterySaver();
  LoadNumberStyle();

  activePerks.clear();
  ResetCombinedPerkValues();

  activeDamageDatas_.clear();
  totalActiveDamage_ = BigDouble(0.0);

  LoadUser();
  hasLocalUnsavedChanges_ = ReadFlag(HAS_LOCAL_UNSAVED_CHANGES_KEY, 1);
  lastOnlineTime_ = preferenceStore_.GetString(LAST_ONLINE_TIME_KEY);
  InitLanguage();
}

// A stored record that cannot be read is kept aside, never overwritten, and the game goes
// on with the newest backup, else a new record. So does a record lost with a damaged store.
void PlayerPrefSO::LoadUser() {
  // Asked separately, because the fallback text below would make a missing record look like a
  // stored empty one.
  const bool stored = preferenceStore_.HasKey(USER_KEY);
  std::string text = preferenceStore_.GetString(USER_KEY, NEW_USER_TEXT);
  // An empty text is not valid JSON; without this it would be treated as unreadable and set aside.
  if (text.empty()) text = NEW_USER_TEXT;
  try {
    userModel = UserModel::FromJsonText(text);
    userModel.Reserve(recordRoom);
    userSource_ = stored ? RecordSource::Stored : RecordSource::New;
    // No record in sound preferences is an ordinary first start. If the preferences were damaged,
    // control goes on to RestoreUser, which replaces the empty record just made.
    if (stored || !PreferencesWereDamaged()) return;
    engine::Log::Error("The record was lost with the damaged preferences");
  } catch (const RecordReadError& error) {
    // The text is set aside before RestoreUser runs, since restoring a backup saves it over the
    // entry this text came from.
    std::string backupKey = KeepUnreadableUser(text);
    engine::Log::Error(
        fmt::format("The stored record cannot be read ({}); it is kept as \"{}\"", error.what(), backupKey));
  }
  RestoreUser();
}

// One copy of each content: a start that saves nothing finds the same record again.
std::string PlayerPrefSO::KeepUnreadableUser(const std::string& text) {
  for (const std::string& kept : preferenceStore_.KeysStartingWith(UNREADABLE_USER_KEY_PREFIX)) {
    if (preferenceStore_.GetString(kept) == text) return kept;
  }
  std::string stem = fmt::format("{}{}", UNREADABLE_USER_KEY_PREFIX, KeyStampOf(engine::Clock::Current().UtcNow()));
  std::string key = stem;
  // Different unreadable records found within the same second get numbered keys: the stem itself,
  // then the stem with _2, then _3.
  for (int n = 2; preferenceStore_.HasKey(key); ++n) key = fmt::format("{}_{}", stem, n);
  preferenceStore_.SetString(key, text);
  return key;
}

void PlayerPrefSO::LoadNumberStyle() {
  // Set first, so that an absent entry and an unknown name both end with the game notation.
  numberStyle_ = NumberStyle::GameNotation;
  if (!preferenceStore_.HasKey(NUMBER_STYLE_KEY)) return;
  const std::string name = preferenceStore_.GetString(NUMBER_STYLE_KEY);
  if (auto style = NumberStyleFromName(name)) {
    numberStyle_ = *style;
    return;
  }
  engine::Log::Warning(fmt::format("Stored number style \"{}\" is unknown; the game notation is used", name));
}

void PlayerPrefSO::InitLanguage() {
  if (!localizationService) return;
  std::string code;
  if (preferenceStore_.HasKey(LANGUAGE_KEY)) {
    code = preferenceStore_.GetString(LANGUAGE_KEY);
    if (!IsKnownLanguage(code)) {
      engine::Log::Warning(fmt::format("Stored language \"{}\" is unknown; the device language is used", code));
      code.clear();
    }
  }
  // The device's language is used but not stored here, so without a stored choice each start
  // follows the device again.
  if (code.empty()) code = LanguageForDeviceLocale(deviceLocale ? deviceLocale() : std::string());
  currentLanguage_ = code;
  localizationService->SwitchLanguage(currentLanguage_);
}

// language[_Script][_REGION][.encoding][@modifier], with '-' or '_'. The script decides
// where it is given; Chinese with neither script nor a traditional region is simplified,
// the likely form of a bare "zh".
std::string PlayerPrefSO::LanguageForDeviceLocale(std::string_view localeName) {
  // "zh_TW.UTF-8" is cut to "zh_TW", becomes "zh_tw", and splits into "zh" and "tw", which gives
  // ZH_TW. With no encoding or modifier the whole name is kept.
  std::string name(localeName.substr(0, localeName.find_first_of(".@")));
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return c == '-' ? '_' : static_cast<char>(std::tolower(c)); });
  // The parts are views into name, so name must stay unchanged while they are in use.
  std::vector<std::string_view> parts;
  for (std::string_view rest = name; !rest.empty();) {
    const std::size_t cut = rest.find('_');
    parts.push_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  if (parts.empty() || parts[0] != "zh") return "EN";
  // All parts are searched for a script before any region is looked at: "zh-Hans-HK" gives ZH_CN
  // although its region alone would give ZH_TW.
  for (std::string_view part : parts) {
    if (part == "hant") return "ZH_TW";
    if (part == "hans") return "ZH_CN";
  }
  for (std::string_view part : parts) {
    if (part == "tw" || part == "hk" || part == "mo") return "ZH_TW";
  }
  return "ZH_CN";
}

void PlayerPrefSO::SaveUserInPlayerPref() {
  // Saved on every catch, so the text goes through a kept buffer.
  userModel.WriteJsonText(saveBuffer_);
  preferenceStore_.SetString(USER_KEY, saveBuffer_);
  // The flag never goes back to false by itself; once set, a save need not commit it again.
  if (!hasLocalUnsavedChanges_) SetHasLocalUnsavedChanges(true);
}

// The record has to be set before the sync, or the sync would not cover it.
void PlayerPrefSO::SaveUserDurably() {
  SaveUserInPlayerPref();
  SyncSaves();
}

void PlayerPrefSO::SyncSaves() { preferenceStore_.Sync(); }

// Only the server's identity is taken; every progression field stays local.
void PlayerPrefSO::InitUserWithServerData(const UserModel& serverUserModel) {
  // Kept for the comparison at the end. The server's save_id only fills an empty local one: an
  // empty local id takes the server's and raises the unsaved flag, while an existing local id
  // stays.
  std::string localSaveId = userModel.save_id;
  userModel.id = serverUserModel.id;
  userModel.user_identities = serverUserModel.user_identities;
  if (!serverUserModel.save_id.empty() && userModel.save_id.empty()) {
    userModel.save_id = serverUserModel.save_id;
  }
  SaveUserInPlayerPref();
  if (userModel.save_id != localSaveId) SetHasLocalUnsavedChanges(true);
}

void PlayerPrefSO::UseServerUser(const UserModel& serverUserModel) {
  // BackUpUser also returns false when no backups are set up; the second test limits the warning
  // to a copy that failed. The replacement goes ahead in either case.
  if (!BackUpUser() && recordBackups != nullptr) {
    engine::Log::Warning("The local record could not be backed up before the server's replaced it");
  }
  userModel = serverUserModel;
  userModel.Reserve(recordRoom);
  SaveUserInPlayerPref();
  SetHasLocalUnsavedChanges(true);
}

void PlayerPrefSO::RestoreUser() {
  std::optional<RecordBackups::Found> backup;
  if (recordBackups != nullptr) backup = recordBackups->NewestReadable();
  if (!backup) {
    engine::Log::Error("No backup of the record can be read; a new record is started");
    // The new record stays in memory until the next save; nothing is written here.
    userModel = UserModel::FromJsonText(NEW_USER_TEXT);
    userModel.Reserve(recordRoom);
    userSource_ = RecordSource::New;
    return;
  }
  engine::Log::Warning(fmt::format("The record is restored from the backup {}", backup->file.string()));
  userModel = std::move(backup->record);
  userModel.Reserve(recordRoom);
  userSource_ = RecordSource::Backup;
  // Stored at once, so the next start reads this record as an ordinary stored one.
  SaveUserInPlayerPref();
}

bool PlayerPrefSO::BackUpUser() {
  if (recordBackups == nullptr) return false;
  userModel.WriteJsonText(saveBuffer_);
  // An empty result from Write means that no copy was made.
  return !recordBackups->Write(saveBuffer_).empty();
}

const std::string& PlayerPrefSO::SaveProblem() const {
  // A problem of the preference store is reported first; the credential store's shows only while
  // the other has none.
  return preferenceStore_.SaveError().empty() ? credentialStore_.SaveError() : preferenceStore_.SaveError();
}

bool PlayerPrefSO::PreferencesWereDamaged() const { return !preferenceStore_.DamagedCopy().empty(); }

bool PlayerPrefSO::CredentialsWereDamaged() const { return !credentialStore_.DamagedCopy().empty(); }

bool PlayerPrefSO::IsAccessTokenValid() const {
  // Both halves are needed: a token without an expiry counts as invalid.
  if (accessToken_.empty() || accessTokenExpire_.empty()) return false;
  const engine::Clock& clock = engine::Clock::Current();
  // The server's own form: any of the common ones, each with one meaning.
  auto expiry = engine::DateTime::ParseGeneral(accessTokenExpire_, clock.UtcOffsetMinutes());
  if (!expiry) {
    engine::Log::Warning("The access token's expiry cannot be read as a date-time; the token counts as expired");
    return false;
  }
  // The comparison is strict, so the token is already invalid at the exact moment of its expiry.
  return clock.Now() < *expiry;
}

void PlayerPrefSO::SetAccessToken(const std::optional<TokenModel>& tokenModel) {
  if (tokenModel) {
    accessToken_ = tokenModel->token;
    accessTokenExpire_ = tokenModel->expire;
    isRefreshedToken = true;
  } else {
    // Without a token both entries are overwritten with empty text below, so the next ResetState
    // finds no valid token either.
    accessToken_.clear();
    accessTokenExpire_.clear();
    isRefreshedToken = false;
  }
  credentialStore_.Set(ACCESS_TOKEN_KEY, accessToken_);
  credentialStore_.Set(ACCESS_TOKEN_EXPIRE_KEY, accessTokenExpire_);
}

bool PlayerPrefSO::ReadFlag(std::string_view key, int defaultValue) const {
  return GameUtil::ToBool(std::to_string(preferenceStore_.GetInt(key, defaultValue)));
}

void PlayerPrefSO::WriteFlag(std::string_view key, bool value) { preferenceStore_.SetInt(key, value ? 1 : 0); }

void PlayerPrefSO::SetHasLocalUnsavedChanges(bool value) {
  hasLocalUnsavedChanges_ = value;
  WriteFlag(HAS_LOCAL_UNSAVED_CHANGES_KEY, value);
}

// Records the choice without calling localizationService; whoever changes the language must also
// switch the service. The code is not checked here, only when InitLanguage reads it back.
void PlayerPrefSO::SetLanguage(const std::string& languageCode) {
  currentLanguage_ = languageCode;
  preferenceStore_.SetString(LANGUAGE_KEY, languageCode);
}

void PlayerPrefSO::SetSfxVolume(float value) {
  sfxVolume_ = value;
  preferenceStore_.SetFloat(SFX_VOLUME_KEY, value);
}

void PlayerPrefSO::SetBgmVolume(float value) {
  bgmVolume_ = value;
  preferenceStore_.SetFloat(BGM_VOLUME_KEY, value);
}

void PlayerPrefSO::SetCanAskToReview(bool value) {
  canAskToReview_ = value;
  WriteFlag(CAN_ASK_TO_REVIEW_KEY, value);
}

void PlayerPrefSO::SetHasShownTutorial(bool value) {
  hasShownTutorial_ = value;
  WriteFlag(HAS_SHOWN_TUTORIAL_KEY, value);
}

void PlayerPrefSO::SetBatterySaver(bool value) {
  batterySaver_ = value;
  WriteFlag(BATTERY_SAVER_KEY, value);
}

// Only 0 turns the saver off; any other stored value is refused and the saver stays on.
void PlayerPrefSO::ReadBatterySaver() {
  const int stored = preferenceStore_.GetInt(BATTERY_SAVER_KEY, 1);
  batterySaver_ = stored != 0;
  if (stored != 0 && stored != 1) {
    engine::Log::Warning(
        fmt::format("Preference {0} is {1}, not 0 or 1: the battery saver stays on", BATTERY_SAVER_KEY, stored));
  }
}

void PlayerPrefSO::SetLastOnlineTime(const std::string& text) {
  lastOnlineTime_ = text;
  preferenceStore_.SetString(LAST_ONLINE_TIME_KEY, text);
}

void PlayerPrefSO::SetNumberStyle(NumberStyle style) {
  numberStyle_ = style;
  // Stored by name; LoadNumberStyle turns the name back into a style.
  preferenceStore_.SetString(NUMBER_STYLE_KEY, NumberStyleName(style));
}

void PlayerPrefSO::AddActiveDamage(const BigDouble& damage) {
  totalActiveDamage_ = totalActiveDamage_ + damage;
  // Hits are appended as they happen, so the list stays in order of time while the clock does not
  // run back. UpdateActiveDamage relies on that order.
  activeDamageDatas_.push_back(DamageData{damage, engine::Clock::Current().Now()});
}

void PlayerPrefSO::UpdateActiveDamage() {
  engine::DateTime now = engine::Clock::Current().Now();
  // Finds the oldest hit still in the window; one exactly 3000 ms old stays. With hits at 0, 500
  // and 2000 ms and the time now 3200, the ages are 3200, 2700 and 1200, so only the first goes.
  // If every hit is too old, the search ends at the end and the list is emptied.
  auto firstInside = std::find_if(activeDamageDatas_.begin(), activeDamageDatas_.end(), [&](const DamageData& data) {
    return (now - data.time).TotalMilliseconds() <= ACTIVE_MILLISECONDS_TO_TRACK;
  });
  // Nothing has expired, so the running total still holds and need not be summed again.
  if (firstInside == activeDamageDatas_.begin()) return;
  activeDamageDatas_.erase(activeDamageDatas_.begin(), firstInside);
  // Summed again rather than subtracted: taking a small hit back from a total that rounded it
  // away (1e14 + 0.3 - 1e14 - 0.3) would leave a negative residue on the HUD.
  totalActiveDamage_ = BigDouble::Zero;
  for (const DamageData& data : activeDamageDatas_) totalActiveDamage_ += data.damage;
}

BigDouble PlayerPrefSO::Dps() const {
  // The window's total is spread over its full 3 seconds: 600 damage adds 200 per second. Old hits
  // are not dropped here, so UpdateActiveDamage must run regularly or the figure stays too high.
  return IdleDps() +
         totalActiveDamage_ * BigDouble(1000.0) / BigDouble(static_cast<double>(ACTIVE_MILLISECONDS_TO_TRACK));
}

BigDouble PlayerPrefSO::IdleDps() const {
  BigDouble followers(0.0);
  if (followerCollection) {
    for (const auto& [id, follower] : userModel.UserFollowers()) {
      followers = followers + followerCollection->FollowerDps(id, follower.level);
    }
  }
  // Followers worth 40 with a multiplier of 2, plus an attack of 10 at 3 attacks per second, give
  // 80 + 30 = 110.
  return followers * BigDouble(combinedFollowerAttackMultiplier) +
         userModel.Attack() * BigDouble(combinedAttacksPerSecond);
}

void PlayerPrefSO::AppendAmount(const BigDouble& value, std::string& out) const {
  // The game notation does not depend on the language; only the Chinese units need to choose a
  // script.
  if (numberStyle_ == NumberStyle::GameNotation) {
    value.AppendGameNotation(out);
    return;
  }
  ChineseUnits::Append(value, currentLanguage_ == "ZH_TW" ? ChineseScript::Traditional : ChineseScript::Simplified,
                       out);
}

}  // namespace driftline
