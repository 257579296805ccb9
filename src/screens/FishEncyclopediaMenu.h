#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Menu.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace driftline {

class DynamicPoolSO;
class FishCollection;
class FishItem;
class FishLocationItem;
class PlayerPrefSO;

// Every species of the catalogue as a row, caught ones first, by location tab; the number
// caught and the collection bonus.
class FishEncyclopediaMenu : public engine::ComponentOf<FishEncyclopediaMenu, Menu> {
 public:
  static constexpr int POOL_LIMIT = 100;

  struct References {
    DynamicPoolSO* dynamicPoolSO = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    const FishCollection* fishCollection = nullptr;
  };
  explicit FishEncyclopediaMenu(const References& required);

  DynamicPoolSO* const dynamicPoolSO;
  PlayerPrefSO* const playerPrefSO;
  const FishCollection* const fishCollection;
  FishLocationItem* fishLocationItemTemplate = nullptr;  // the "All" tab
  engine::Transform* fishLocationItemTemplateHolder = nullptr;
  FishItem* fishItemTemplate = nullptr;  // kept hidden
  engine::Transform* fishItemTemplateHolder = nullptr;
  engine::Text* caughtText = nullptr;
  engine::Text* bonusAttackText = nullptr;
  std::unordered_map<std::int64_t, FishItem*> fishItems;
  int currentPageLocation = -1;
  std::vector<FishLocationItem*> fishLocationItems;
  int index = 0;

  void Init() override;
  using Menu::OpenMenu;
  void OpenMenu() override;
  void UpdateLocalization() override { Refresh(); }
  void OnSwitchLocationCategoryListened(int location);
  void OnCaughtFishListened(std::int64_t fishID);
  void InitFishItems();
  void Refresh();
  void InitFishLocationItems();

  // The collection bonus as the encyclopedia writes it: times 100, two decimals, "," between
  // thousands and the per-cent sign right after the number (0.35 gives 35.00%).
  static void AppendPercentage(std::string& out, float value);

 private:
  FishItem* RowOf(const struct FishModel& model);

  std::string caughtBuffer_;
  std::string bonusBuffer_;
};

}  // namespace driftline
