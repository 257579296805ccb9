#pragma once
#include <array>
#include <map>
#include <vector>

#include "core/FishData.h"
#include "core/FishLocation.h"
#include "core/FishModel.h"
#include "core/IModelCollection.h"
#include "core/Rarity.h"
#include "core/TimeOfDay.h"
#include "primitives/BigDouble.h"

namespace driftline {

class PlayerPrefSO;

// The fish catalogue and the catch roll.
class FishCollection : public IModelCollection<FishModel> {
 public:
  using SpeciesList = std::vector<const FishModel*>;
  using RarityMap = std::map<Rarity, SpeciesList>;
  using DayRarityMap = std::map<TimeOfDay, RarityMap>;

  static constexpr std::array<float, RARITY_COUNT> BASE_RARITY_WEIGHTS{7000, 3000, 100, 10, 1};

  // The stage and the rare-catch multiplier of the catch roll. Not owned.
  const PlayerPrefSO* playerPrefSO = nullptr;
  // Base weights of the rarities, index = Rarity; set by Init.
  std::array<float, RARITY_COUNT> rarityWeights{};
  // Collection bonus per rarity, as the encyclopedia shows it.
  std::array<float, RARITY_COUNT> rarityDps{0.1f, 0.25f, 0.5f, 0.75f, 1.0f};
  // Species by area, time of day and rarity, and by rarity alone; each list in catalogue
  // order. Built by Init; the pointers point into Array().
  std::map<FishLocation, DayRarityMap> fishLocationDayRarityMap;
  std::map<Rarity, SpeciesList> fishRarityMap;

  FishCollection() = default;
  FishCollection(FishCollection&&) noexcept = default;
  FishCollection& operator=(FishCollection&&) noexcept = default;

  // The index by id, the rarity weights and the two maps.
  void Init() override;

  // Rolls the rarity (rare weights grow every 100 game stages and with the rare-catch
  // perks), then a species of that rarity living at location and time, then its length.
  // A combination without species is a content error: it is logged and the species is
  // drawn from that rarity anywhere, then from the whole catalogue; only an empty
  // catalogue gives fishID 0.
  FishData RandomFish(FishLocation location, TimeOfDay timeOfDay) const;

  // The rarity a uniform r in [0, sum of weights] falls on, walking from the rarest down.
  static Rarity RollRarity(const std::array<float, RARITY_COUNT>& weights, float r);
  // The weights of this stage and multiplier, all in single precision.
  std::array<float, RARITY_COUNT> CatchWeights(int gameStage, float rareCatchChanceMultiplier) const;
  // The species of one combination; nullptr when there are none.
  const SpeciesList* Species(FishLocation location, TimeOfDay timeOfDay, Rarity rarity) const;

  // 10 × 1.25^gameStage hit points, three times that for a boss.
  static BigDouble GetFishFullHp(int gameStage, bool isBossStage);

  // Rounds to three decimals, ties to even.
  static float RoundLength(float length);

 private:
  const SpeciesList* DrawList(FishLocation location, TimeOfDay timeOfDay, Rarity rarity) const;
};

}  // namespace driftline
