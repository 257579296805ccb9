#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include "primitives/BigDouble.h"
#include "primitives/NumberStyle.h"
#include "core/TokenModel.h"
#include "core/UserModel.h"
#include "engine/runtime/DateTime.h"

namespace device {
class CredentialStore;
class PreferenceStore;
}  // namespace device

namespace driftline {

class RecordBackups;

// Where the live record came from at the last start.
enum class RecordSource { Stored, Backup, New };

// What the profile needs from the follower catalogue: an owned follower's damage per
// second at its level, before perk multipliers; 0 for an id the catalogue does not know.
class FollowerDpsSource {
 public:
  virtual ~FollowerDpsSource() = default;
  virtual BigDouble FollowerDps(int64_t followerId, int level) const = 0;
};

// What the profile needs from the localisation service: switch the language in use.
class LanguageSwitch {
 public:
  virtual ~LanguageSwitch() = default;
  virtual void SwitchLanguage(const std::string& languageCode) = 0;
};

// One hit in the active damage window.
struct DamageData {
  BigDouble damage;
  engine::DateTime time;  // local time it was dealt
};

// The player's local profile: the live progression record, the settings, the access token
// and the live damage figures. The stores are wired in by the composition and must outlive
// the profile; every setter writes its entry at once.
class PlayerPrefSO {
 public:
  static constexpr std::string_view ACCESS_TOKEN_KEY = "token";
  static constexpr std::string_view ACCESS_TOKEN_EXPIRE_KEY = "token_expire";
  static constexpr std::string_view USER_KEY = "user";
  static constexpr std::string_view HAS_LOCAL_UNSAVED_CHANGES_KEY = "has_local_unsaved_change";
  static constexpr std::string_view LANGUAGE_KEY = "language";
  static constexpr std::string_view SFX_VOLUME_KEY = "sfx_volume";
  static constexpr std::string_view BGM_VOLUME_KEY = "bgm_volume";
  static constexpr std::string_view CAN_ASK_TO_REVIEW_KEY = "can_ask_to_review";
  static constexpr std::string_view LAST_ONLINE_TIME_KEY = "last_online_time";
  static constexpr std::string_view HAS_SHOWN_TUTORIAL_KEY = "has_shown_tutorial";
  // 1 (the default): the window draws half as often after a while without a touch; 0: never.
  static constexpr std::string_view BATTERY_SAVER_KEY = "battery_saver";
  // Stored as NumberStyleName's text; absent or unknown means the game notation.
  static constexpr std::string_view NUMBER_STYLE_KEY = "number_style";
  // An unreadable stored record is kept under this prefix and the UTC time of the find.
  static constexpr std::string_view UNREADABLE_USER_KEY_PREFIX = "user_unreadable_";
  static constexpr int ACTIVE_MILLISECONDS_TO_TRACK = 3000;

  PlayerPrefSO(device::PreferenceStore& preferences, device::CredentialStore& credentials);

  void ResetState();
  void InitLanguage();
  // Saved after every change: it survives a crash of the app at once and reaches the disk
  // with the next sync (SyncSaves, a pause, a durable save).
  void SaveUserInPlayerPref();
  // The same, on disk before it returns: what the player paid for or gave up (a purchase,
  // a reborn) must survive a power cut too.
  void SaveUserDurably();
  // Every save so far, on disk.
  void SyncSaves();
  // Writes a copy of the live record to the backups; false when there are none or it failed.
  bool BackUpUser();
  void InitUserWithServerData(const UserModel& serverUserModel);
  // The server's record becomes the live one, progression included, and is stored at once;
  // the record it replaces goes to the backups first.
  void UseServerUser(const UserModel& serverUserModel);

  // "EN", "ZH_CN" or "ZH_TW" for a device locale name such as "zh_TW.UTF-8" or "zh-Hant".
  static std::string LanguageForDeviceLocale(std::string_view localeName);

  // Access token. The token and its expiry live only in the credential store; neither is
  // ever written to the log.
  const std::string& AccessToken() const { return accessToken_; }
  const std::string& AccessTokenExpire() const { return accessTokenExpire_; }
  bool IsAccessTokenValid() const;
  void SetAccessToken(const std::optional<TokenModel>& tokenModel);

  bool HasLocalUnsavedChanges() const { return hasLocalUnsavedChanges_; }
  void SetHasLocalUnsavedChanges(bool value);
  const std::string& Language() const { return currentLanguage_; }
  void SetLanguage(const std::string& languageCode);
  float SfxVolume() const { return sfxVolume_; }
  void SetSfxVolume(float value);
  float BgmVolume() const { return bgmVolume_; }
  void SetBgmVolume(float value);
  bool CanAskToReview() const { return canAskToReview_; }
  void SetCanAskToReview(bool value);
  bool HasShownTutorial() const { return hasShownTutorial_; }
  void SetHasShownTutorial(bool value);
  bool BatterySaver() const { return batterySaver_; }
  void SetBatterySaver(bool value);
  const std::string& LastOnlineTime() const { return lastOnlineTime_; }
  void SetLastOnlineTime(const std::string& text);
  NumberStyle CurrentNumberStyle() const { return numberStyle_; }
  void SetNumberStyle(NumberStyle style);

  // The health of the stores, for telling the player.
  RecordSource UserSource() const { return userSource_; }
  // Why progress cannot be saved right now (logged by the store); empty while it can.
  const std::string& SaveProblem() const;
  bool PreferencesWereDamaged() const;  // the file was set aside during this run
  bool CredentialsWereDamaged() const;

  // Live damage.
  void AddActiveDamage(const BigDouble& damage);
  void UpdateActiveDamage();
  BigDouble Dps() const;
  BigDouble IdleDps() const;
  // Every amount a screen shows goes through here, in the player's number style. Chinese
  // units are written in traditional characters for "ZH_TW" and in simplified ones for
  // every other language, English included: the units have no English names.
  void AppendAmount(const BigDouble& value, std::string& out) const;
  const BigDouble& TotalActiveDamage() const { return totalActiveDamage_; }
  const std::vector<DamageData>& ActiveDamageDatas() const { return activeDamageDatas_; }

  // Seams set by the composition; while unset the follower term of IdleDps is 0 and
  // InitLanguage does nothing.
  const FollowerDpsSource* followerCollection = nullptr;
  LanguageSwitch* localizationService = nullptr;
  RecordBackups* recordBackups = nullptr;  // restores a record lost with a damaged store
  std::function<std::string()> deviceLocale;  // the device's locale name

  UserModel userModel;
  // The room every record read or replaced keeps (UserModel::Reserve): the catalogues' sizes,
  // set when the scene is composed.
  UserModel::Room recordRoom;
  bool isRefreshedToken = false;

  // Combined effect of the running perks; changed by the perk manager.
  std::set<int64_t> activePerks;
  // The combined values with no perk running (activePerks is left as it is).
  void ResetCombinedPerkValues();
  float combinedAlpacaAttackMultiplier = 1;
  float combinedFollowerAttackMultiplier = 1;
  float combinedGoldMultiplier = 1;
  float combinedAttacksPerSecond = 0;
  float combinedIdleGoldMultiplier = 1;
  bool bossFishesNoPullBackPerk = false;
  float combinedRareCatchChanceMultiplier = 1;

 private:
  bool ReadFlag(std::string_view key, int defaultValue) const;
  void ReadBatterySaver();
  void WriteFlag(std::string_view key, bool value);
  void LoadUser();
  void LoadNumberStyle();
  void RestoreUser();
  std::string KeepUnreadableUser(const std::string& text);

  device::PreferenceStore& preferenceStore_;
  device::CredentialStore& credentialStore_;

  std::string currentLanguage_;
  std::string accessToken_;
  std::string accessTokenExpire_;
  bool hasLocalUnsavedChanges_ = true;
  float sfxVolume_ = 1;
  float bgmVolume_ = 1;
  bool canAskToReview_ = true;
  std::string lastOnlineTime_;
  bool hasShownTutorial_ = false;
  bool batterySaver_ = true;
  NumberStyle numberStyle_ = NumberStyle::GameNotation;
  RecordSource userSource_ = RecordSource::New;

  BigDouble totalActiveDamage_;
  // A vector, not a deque: a deque takes and frees a block every few taps as the window
  // slides, while the vector's capacity settles (the window holds a few dozen hits).
  std::vector<DamageData> activeDamageDatas_;
  std::string saveBuffer_;  // the record's text, reused by every save
};

}  // namespace driftline
