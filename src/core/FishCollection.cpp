/*
 * Indexes the fish catalogue and draws random catches from it. Init must run first, as it sets the
 * base weights and builds the maps that the draw reads. RandomFish then goes through CatchWeights,
 * RollRarity and DrawList in turn, picks one species from the list and rolls its length. The maps
 * hold pointers into the catalogue array, so Init has to run again if that array is rebuilt.
 */
#include "core/FishCollection.h"

#include <cmath>

#include <fmt/format.h>

#include "core/PlayerPrefSO.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"

namespace driftline {

void FishCollection::Init() {
  IModelCollection<FishModel>::Init();
  rarityWeights = BASE_RARITY_WEIGHTS;
  // Without clearing, a second Init would list each species twice and keep pointers from the
  // earlier pass.
  fishRarityMap.clear();
  fishLocationDayRarityMap.clear();
  for (const FishModel& fish : array) {
    fishRarityMap[fish.rarity].push_back(&fish);
    fishLocationDayRarityMap[fish.fishLocation][fish.timeOfDay][fish.rarity].push_back(&fish);
  }
}

std::array<float, RARITY_COUNT> FishCollection::CatchWeights(int gameStage, float rareCatchChanceMultiplier) const {
  std::array<float, RARITY_COUNT> w = rarityWeights;
  // Integer division makes this a step: stages 0 to 99 give 1, 100 to 199 give 2, and 250 gives 3.
  // Weights below Rare are not scaled, so their share of the roll shrinks as the stage rises.
  const auto stageFactor = static_cast<float>(gameStage / 100 + 1);
  for (size_t i = static_cast<size_t>(Rarity::Rare); i < w.size(); ++i) {
    w[i] = w[i] * stageFactor * rareCatchChanceMultiplier;
  }
  return w;
}

Rarity FishCollection::RollRarity(const std::array<float, RARITY_COUNT>& weights, float r) {
  float total = 0;
  for (int i = RARITY_COUNT - 1; i >= 0; --i) {
    total += weights[static_cast<size_t>(i)];
    // With the base weights 7000, 3000, 100, 10 and 1 the running totals are 1, 11, 111, 3111 and
    // 10111, so r = 50 falls on index 2 and r = 5000 on index 0.
    if (total >= r) return static_cast<Rarity>(i);
  }
  return Rarity::Common;  // rounding left r above the total
}

const FishCollection::SpeciesList* FishCollection::Species(FishLocation location, TimeOfDay timeOfDay,
                                                           Rarity rarity) const {
  auto byLocation = fishLocationDayRarityMap.find(location);
  if (byLocation == fishLocationDayRarityMap.end()) return nullptr;
  auto byTime = byLocation->second.find(timeOfDay);
  if (byTime == byLocation->second.end()) return nullptr;
  auto byRarity = byTime->second.find(rarity);
  if (byRarity == byTime->second.end() || byRarity->second.empty()) return nullptr;
  return &byRarity->second;
}

const FishCollection::SpeciesList* FishCollection::DrawList(FishLocation location, TimeOfDay timeOfDay,
                                                            Rarity rarity) const {
  if (const SpeciesList* list = Species(location, timeOfDay, rarity)) return list;
  engine::Log::Error(fmt::format("No fish of rarity {0} for {1} at {2}", static_cast<int>(rarity),
                                 TimeOfDayName(timeOfDay), FishLocationName(location)));
  auto sameRarity = fishRarityMap.find(rarity);
  if (sameRarity != fishRarityMap.end() && !sameRarity->second.empty()) return &sameRarity->second;
  // The map is ordered, so this takes the lowest rarity that has any species.
  for (const auto& [anyRarity, list] : fishRarityMap) {
    if (!list.empty()) return &list;
  }
  return nullptr;
}

FishData FishCollection::RandomFish(FishLocation location, TimeOfDay timeOfDay) const {
  // Without a player record the roll uses stage 0 and multiplier 1, which leaves the base weights
  // unchanged.
  const int gameStage = playerPrefSO != nullptr ? playerPrefSO->userModel.GameStage() : 0;
  const float rareMultiplier = playerPrefSO != nullptr ? playerPrefSO->combinedRareCatchChanceMultiplier : 1.0f;
  const std::array<float, RARITY_COUNT> w = CatchWeights(gameStage, rareMultiplier);
  // This adds from the most common up, while RollRarity adds from the rarest down, so the two
  // float totals can differ slightly; RollRarity's final return covers that.
  float sum = 0;
  for (float weight : w) sum += weight;
  const Rarity rarity = RollRarity(w, engine::Random::Range(0.0f, sum));

  const SpeciesList* list = DrawList(location, timeOfDay, rarity);
  if (list == nullptr) return FishData{0, 0, rarity};
  // DrawList never returns an empty list, so there is at least one species to index.
  const FishModel& fish = *(*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
  const float length = engine::Random::Range(fish.smallestLength, fish.biggestLength);
  // The rarity comes from the fish, not the roll, because the fallback may have drawn from another
  // rarity.
  return FishData{fish.id, RoundLength(length), fish.rarity};
}

BigDouble FishCollection::GetFishFullHp(int gameStage, bool isBossStage) {
  // Stage 2 gives 10 × 1.5625 = 15.625 hit points, or 46.875 for a boss.
  BigDouble hp = BigDouble(10.0) * BigDouble::Pow(BigDouble(1.25), static_cast<int64_t>(gameStage));
  return isBossStage ? hp * BigDouble(3.0) : hp;
}

// A length of 1.0625 scales to 1062.5, a tie that goes to the even 1062 and gives 1.062.
float FishCollection::RoundLength(float length) {
  // The default rounding mode rounds halves to even.
  return static_cast<float>(std::nearbyint(static_cast<double>(length) * 1000.0) / 1000.0);
}

}  // namespace driftline
