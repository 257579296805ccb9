#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/IdOrderedMap.h"
#include "core/Model.h"
#include "core/PurchaseParams.h"
#include "core/Rarity.h"
#include "core/UserFishModel.h"
#include "core/UserFollowerModel.h"
#include "core/UserIdentityModel.h"
#include "core/UserPerkModel.h"
#include "engine/runtime/DateTime.h"
#include "primitives/BigDouble.h"

namespace driftline {

struct PerkModel;

// A stored or downloaded record that cannot be read. The read fails as a whole.
class RecordReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The player's progression record and the rules that depend only on it.
// The snake_case members are the stored JSON form (see UserModelJson.h); the others are
// rebuilt from them after every read.
class UserModel : public Model {
 public:
  static constexpr int BASE_REBORN_ENABLED_STAGE = 99;
  static constexpr int WATCH_ADS_FOR_GEM_DAILY_LIMIT = 10;
  static constexpr int SAVE_ID_LENGTH = 16;
  static constexpr std::array<float, RARITY_COUNT> FISH_ATTACK_MULTIPLIER_DICT{0.1f, 0.25f, 0.5f, 0.75f, 1.0f};

  // The same record a read of "{}" gives, apart from the gem-video time (no date yet).
  UserModel();

  // Stored form, in the order it is written. `id` comes from Model.
  std::string name;
  std::string gold_str;
  std::string gem_str;
  int32_t stage = 0;
  int32_t total_reborn_game_stage = 0;
  int32_t last_reborn_game_stage = 0;
  int32_t unlocked_stage = 0;
  bool can_skip_ads = false;
  std::string save_id;
  std::string last_watch_ads_for_gem_time;
  int32_t watch_ads_for_gem_count = 0;
  std::string updated_at;
  std::vector<UserFollowerModel> user_followers;
  std::vector<UserFishModel> user_fishes;
  std::vector<PurchaseParams> receipts;
  std::vector<UserPerkModel> user_perks;
  std::vector<UserIdentityModel> user_identities;

  // Live form.
  BigDouble gold;
  BigDouble gem;
  engine::DateTime lastWatchAdsForGemTime;

  // JSON text. Writing runs OnBeforeSerialize (stamps updated_at, makes save_id when empty).
  std::string ToJsonText();
  void WriteJsonText(std::string& out);  // the same, into a reused buffer
  // Throws RecordReadError; "{}" gives a new player's record.
  static UserModel FromJsonText(std::string_view text);

  // Stored form from the live form; runs before every write.
  void OnBeforeSerialize();
  // Live form from the stored form; runs after every read. Throws RecordReadError.
  void OnAfterDeserialize();

  // Stage ladder.
  int GameStage() const { return stage / 10; }
  int GameSubStage() const { return stage % 10; }
  bool IsBossStage() const { return stage % 10 == 9; }
  bool CanSkipToBossStage() const { return stage % 10 == 8 && unlocked_stage > stage; }
  void NextStage(bool enterBossStage);
  void PreviousStage();

  // Levels, costs and attack.
  int Level() const { return level_; }
  void SetLevel(int value);
  BigDouble LevelUpCost() const;
  int FishingRodLevel() const { return fishing_rod_level; }
  void SetFishingRodLevel(int value);
  BigDouble FishingRodLevelUpCost() const;
  static BigDouble GetFishingRodAttackMultiplier(int fishingRodLevel);
  float FishCollectedAttackMultiplier() const { return fishCollectedAttackMultiplier_; }
  const BigDouble& Attack() const { return attack_; }
  float GetBaseAttack(int atLevel) const;
  float GetPredictedRebornBaseAttack(int atLevel, int futureAddedRebornStages) const;
  float RebornAttackMultiplier() const;
  int RebornGameStage() const;
  void Reborn();
  void UpdateAttack();

  // Collections. Pointers stay valid until the collection is cleared or the record replaced.
  UserFollowerModel* GetFollower(int64_t followerID);
  const UserFollowerModel* GetFollower(int64_t followerID) const;
  void AddFollower(int64_t followerID);
  void ResetFollowers() { userFollowers_.Clear(); }
  const UserFishModel* GetFish(int64_t fishID) const { return userFishes_.Find(fishID); }
  void AddFish(int64_t fishID, float fishLength, Rarity fishRarity);
  const UserPerkModel* GetPerk(int64_t perkID) const { return userPerks_.Find(perkID); }
  void AddPerk(const PerkModel& perkModel);
  void AddReceipt(PurchaseParams receipt) { receiptList_.push_back(std::move(receipt)); }

  // Room for this many entries of each kind, so that a new species, follower or perk added
  // in play allocates nothing (in the record and in its text at a save).
  struct Room {
    std::size_t fishes = 0;
    std::size_t followers = 0;
    std::size_t perks = 0;
  };
  void Reserve(const Room& room);
  const IdOrderedMap<UserFollowerModel>& UserFollowers() const { return userFollowers_; }
  const IdOrderedMap<UserFishModel>& UserFishes() const { return userFishes_; }
  const IdOrderedMap<UserPerkModel>& UserPerks() const { return userPerks_; }
  const std::vector<PurchaseParams>& ReceiptList() const { return receiptList_; }

  // Gem videos, counted per local calendar day; a new count starts only on a later day.
  bool CanWatchAdsForGem() const;
  int WatchAdsForGemCount() const;
  void SetWatchAdsForGemCount(int count);

 private:
  friend class UserModelJson;

  bool LastGemVideoWasToday() const;

  // Stored, but changed only through SetLevel / SetFishingRodLevel so attack follows.
  int32_t level_ = 0;
  int32_t fishing_rod_level = 0;

  BigDouble attack_;
  float fishCollectedAttackMultiplier_ = 0;
  IdOrderedMap<UserFollowerModel> userFollowers_;
  IdOrderedMap<UserFishModel> userFishes_;
  IdOrderedMap<UserPerkModel> userPerks_;
  std::vector<PurchaseParams> receiptList_;
};

}  // namespace driftline
