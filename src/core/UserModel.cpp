#include "core/UserModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/PerkModel.h"
#include "core/UserModelJson.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "primitives/GameUtil.h"

namespace driftline {

namespace {

// The single-precision factor of one reborn stage.
constexpr float REBORN_STAGE_BONUS = 0.01f;
constexpr float NEXT_REBORN_STAGE_FACTOR = 1.1f;
constexpr float FISHING_ROD_MULTIPLIER_STEP = 1.5f;

// Wide enough for two 32-bit stage counts added together.
float RebornMultiplierOf(int64_t totalRebornGameStage) {
  return static_cast<float>(totalRebornGameStage) * REBORN_STAGE_BONUS + 1.0f;
}

// A stored record may hold any 32-bit number: sums hold at the ends of the range.
int32_t SaturatingSum(int32_t a, int64_t b) {
  constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
  constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(int64_t{a} + b, LOW, HIGH));
}

// Level n counts n + 1 levels.
float LevelCount(int level) { return static_cast<float>(int64_t{level} + 1); }

BigDouble ParseAmount(std::string_view key, const std::string& text) {
  if (text.empty()) return BigDouble(0.0);
  try {
    return BigDouble::Parse(text);
  } catch (const std::exception& error) {
    throw RecordReadError(fmt::format("{} is not an amount: {}", key, error.what()));
  }
}

engine::DateTime ParseDate(std::string_view key, const std::string& text) {
  auto parsed = engine::DateTime::Parse(text, engine::Clock::Current().UtcOffsetMinutes());
  if (!parsed) throw RecordReadError(fmt::format("{} is not a date-time: \"{}\"", key, text));
  return *parsed;
}

template <typename Entry, typename IdOf>
IdOrderedMap<Entry> IndexEntries(const std::vector<Entry>& entries, std::string_view key, IdOf idOf) {
  IdOrderedMap<Entry> index;
  for (const Entry& entry : entries) {
    if (!index.Insert(idOf(entry), entry)) {
      throw RecordReadError(fmt::format("{} holds the id {} twice", key, idOf(entry)));
    }
  }
  return index;
}

}  // namespace

// No end time stays an empty text: written as the calendar's first date it would come back
// as a local date and be written differently the next time.
void UserPerkModel::OnBeforeSerialize() {
  end_time.clear();
  if (endTime.Kind() == engine::DateTimeKind::Unspecified && endTime.Ticks() == 0) return;
  endTime.AppendRoundTripString(end_time);
}

void UserPerkModel::OnAfterDeserialize() {
  endTime = end_time.empty() ? engine::DateTime() : ParseDate("end_time", end_time);
}

UserModel::UserModel() { UpdateAttack(); }

std::string UserModel::ToJsonText() { return UserModelJson::WriteText(*this); }

void UserModel::WriteJsonText(std::string& out) { UserModelJson::WriteText(*this, out); }

UserModel UserModel::FromJsonText(std::string_view text) { return UserModelJson::ReadText(text); }

void UserModel::OnBeforeSerialize() {
  // Saved on every catch: the texts are rewritten in place rather than replaced.
  gold_str.clear();
  gold.AppendString(gold_str);
  gem_str.clear();
  gem.AppendString(gem_str);
  receipts = receiptList_;
  user_followers.clear();
  for (const auto& [id, follower] : userFollowers_) user_followers.push_back(follower);
  user_fishes.clear();
  for (const auto& [id, fish] : userFishes_) user_fishes.push_back(fish);
  // Assigned in place, so the entries' texts keep their buffers from save to save.
  user_perks.resize(userPerks_.Size());
  std::size_t next = 0;
  for (const auto& [id, perk] : userPerks_) {
    user_perks[next] = perk;
    user_perks[next++].OnBeforeSerialize();
  }
  last_watch_ads_for_gem_time.clear();
  lastWatchAdsForGemTime.AppendRoundTripString(last_watch_ads_for_gem_time);
  if (save_id.empty()) save_id = GameUtil::RandomString(SAVE_ID_LENGTH);
  updated_at.clear();
  engine::Clock::Current().Now().AppendRoundTripString(updated_at);
}

// Everything is built aside first, so a failing read leaves this record as it was.
void UserModel::OnAfterDeserialize() {
  for (UserPerkModel& perk : user_perks) perk.OnAfterDeserialize();
  auto followers = IndexEntries(user_followers, "user_followers",
                                [](const UserFollowerModel& f) { return f.follower_id; });
  auto fishes = IndexEntries(user_fishes, "user_fishes", [](const UserFishModel& f) { return f.fish_id; });
  auto perks = IndexEntries(user_perks, "user_perks", [](const UserPerkModel& p) { return p.perk_id; });
  float collected = 0;
  for (const auto& [id, fish] : fishes) {
    if (!IsValidRarity(fish.rarity_star)) {
      throw RecordReadError(
          fmt::format("user_fishes: fish {} has rarity_star {} outside 0 to 4", id, fish.rarity_star));
    }
    collected += FISH_ATTACK_MULTIPLIER_DICT[static_cast<size_t>(fish.rarity_star)];
  }
  engine::DateTime lastGemVideo = last_watch_ads_for_gem_time.empty()
                                      ? engine::Clock::Current().Now()
                                      : ParseDate("last_watch_ads_for_gem_time", last_watch_ads_for_gem_time);
  BigDouble readGold = ParseAmount("gold_str", gold_str);
  BigDouble readGem = ParseAmount("gem_str", gem_str);

  if (stage % 10 == 9) stage -= 1;  // a boss fight resumes below the boss, open to re-entry
  receiptList_ = receipts;
  userFollowers_ = std::move(followers);
  userFishes_ = std::move(fishes);
  fishCollectedAttackMultiplier_ = collected;
  userPerks_ = std::move(perks);
  lastWatchAdsForGemTime = lastGemVideo;
  UpdateAttack();
  gold = readGold;
  gem = readGem;
}

void UserModel::NextStage(bool enterBossStage) {
  int s = stage;
  // After a lost or abandoned boss fight the player stays below the boss until they enter it.
  if (s % 10 == 8 && !enterBossStage && unlocked_stage > s) return;
  stage = SaturatingSum(s, 1);
  unlocked_stage = stage;
}

void UserModel::PreviousStage() { stage = SaturatingSum(stage, -1); }

void UserModel::SetLevel(int value) {
  level_ = value;
  UpdateAttack();
}

void UserModel::SetFishingRodLevel(int value) {
  fishing_rod_level = value;
  UpdateAttack();
}

BigDouble UserModel::LevelUpCost() const {
  return BigDouble::Pow(BigDouble(1.05), static_cast<int64_t>(level_) + 1) * BigDouble(10.0);
}

BigDouble UserModel::FishingRodLevelUpCost() const {
  return BigDouble::Pow(BigDouble(5.0), static_cast<int64_t>(fishing_rod_level) + 1);
}

BigDouble UserModel::GetFishingRodAttackMultiplier(int fishingRodLevel) {
  return BigDouble(LevelCount(fishingRodLevel) * FISHING_ROD_MULTIPLIER_STEP);
}

float UserModel::GetBaseAttack(int atLevel) const { return RebornAttackMultiplier() * LevelCount(atLevel); }

float UserModel::GetPredictedRebornBaseAttack(int atLevel, int futureAddedRebornStages) const {
  return RebornMultiplierOf(int64_t{total_reborn_game_stage} + futureAddedRebornStages) * LevelCount(atLevel);
}

float UserModel::RebornAttackMultiplier() const { return RebornMultiplierOf(total_reborn_game_stage); }

int UserModel::RebornGameStage() const {
  if (last_reborn_game_stage == 0) return BASE_REBORN_ENABLED_STAGE;
  const float next = std::floor(static_cast<float>(last_reborn_game_stage) * NEXT_REBORN_STAGE_FACTOR);
  // 1.1 times a large stage leaves the range of an int; it holds at the end.
  constexpr float LOW = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float HIGH = 2147483648.0f;  // 2^31, the first float above the range
  if (next >= HIGH) return std::numeric_limits<int>::max();
  return next <= LOW ? std::numeric_limits<int>::min() : static_cast<int>(next);
}

void UserModel::Reborn() {
  total_reborn_game_stage = SaturatingSum(total_reborn_game_stage, stage / 10);
  last_reborn_game_stage = stage / 10;
  gold = BigDouble(0.0);
  SetFishingRodLevel(0);
  SetLevel(0);
  stage = 0;
  unlocked_stage = 0;
  ResetFollowers();
  UpdateAttack();
}

// Every factor is a single-precision product, as the game has always computed it.
void UserModel::UpdateAttack() {
  float baseAttack = GetBaseAttack(level_);
  float collectionFactor = fishCollectedAttackMultiplier_ + 1.0f;
  attack_ = BigDouble(baseAttack) * GetFishingRodAttackMultiplier(fishing_rod_level) * BigDouble(collectionFactor);
}

void UserModel::Reserve(const Room& room) {
  userFishes_.Reserve(room.fishes);
  userFollowers_.Reserve(room.followers);
  userPerks_.Reserve(room.perks);
  user_fishes.reserve(room.fishes);
  user_followers.reserve(room.followers);
  user_perks.reserve(room.perks);
}

UserFollowerModel* UserModel::GetFollower(int64_t followerID) { return userFollowers_.Find(followerID); }

const UserFollowerModel* UserModel::GetFollower(int64_t followerID) const { return userFollowers_.Find(followerID); }

void UserModel::AddFollower(int64_t followerID) { userFollowers_.Insert(followerID, UserFollowerModel{followerID, 0}); }

void UserModel::AddFish(int64_t fishID, float fishLength, Rarity fishRarity) {
  auto rarity = static_cast<int32_t>(fishRarity);
  if (!IsValidRarity(rarity)) {
    engine::Log::Error(fmt::format("AddFish: fish {} has rarity {} outside 0 to 4", fishID, rarity));
    return;
  }
  if (UserFishModel* fish = userFishes_.Find(fishID)) {
    if (fishLength > fish->largest_fish_collected) fish->largest_fish_collected = fishLength;
    if (fishLength < fish->smallest_fish_collected) fish->smallest_fish_collected = fishLength;
    if (fish->number_collected < std::numeric_limits<int64_t>::max()) fish->number_collected += 1;
  } else {
    userFishes_.Insert(fishID, UserFishModel{fishID, fishLength, fishLength, 1, rarity});
    fishCollectedAttackMultiplier_ += FISH_ATTACK_MULTIPLIER_DICT[static_cast<size_t>(rarity)];
  }
  UpdateAttack();
}

void UserModel::AddPerk(const PerkModel& perkModel) {
  if (!perkModel.IsInstant()) {
    engine::DateTime end = engine::Clock::Current().Now().AddSeconds(perkModel.duration);
    if (UserPerkModel* perk = userPerks_.Find(perkModel.id)) {
      perk->endTime = end;  // time left is replaced, not added
      perk->OnBeforeSerialize();
    } else {
      UserPerkModel entry{perkModel.id, {}, end};
      entry.OnBeforeSerialize();
      userPerks_.Insert(perkModel.id, std::move(entry));
    }
    return;
  }
  gold = gold + LevelUpCost() * BigDouble(perkModel.instantLevelUpCostTimesGold);
  gem = gem + BigDouble(perkModel.instantGem);
}

namespace {

// The local calendar day of a time, comparable: year, month, day.
std::array<int, 3> LocalDay(engine::DateTime time, int utcOffsetMinutes) {
  if (time.Kind() != engine::DateTimeKind::Unspecified) time = time.ToLocalTime(utcOffsetMinutes);
  return {time.Year(), time.Month(), time.Day()};
}

}  // namespace

// Only a later calendar day starts a new count: a clock set back to an earlier day keeps
// today's, so setting it back and forth gives no fresh videos.
bool UserModel::LastGemVideoWasToday() const {
  const engine::DateTime now = engine::Clock::Current().Now();
  return LocalDay(now, now.UtcOffsetMinutes()) <= LocalDay(lastWatchAdsForGemTime, now.UtcOffsetMinutes());
}

bool UserModel::CanWatchAdsForGem() const {
  return !LastGemVideoWasToday() || watch_ads_for_gem_count < WATCH_ADS_FOR_GEM_DAILY_LIMIT;
}

int UserModel::WatchAdsForGemCount() const { return LastGemVideoWasToday() ? watch_ads_for_gem_count : 0; }

// The stamp never moves to an earlier day, or the count made there would reset when the
// clock comes back.
void UserModel::SetWatchAdsForGemCount(int count) {
  watch_ads_for_gem_count = count;
  const engine::DateTime now = engine::Clock::Current().Now();
  if (LocalDay(now, now.UtcOffsetMinutes()) >= LocalDay(lastWatchAdsForGemTime, now.UtcOffsetMinutes())) {
    lastWatchAdsForGemTime = now;
  }
}

}  // namespace driftline
