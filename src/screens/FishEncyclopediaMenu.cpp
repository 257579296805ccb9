/*
 * Lists the catalogue as pooled rows filtered by location tab, with the caught total and its
 * bonus. Init builds the tabs and the rows; opening the menu or switching tabs runs InitFishItems
 * again, which hides the rows, shows those that match and moves the caught ones to the front. Rows
 * are kept by species ID in fishItems and reused. The counter index holds the next place for a
 * caught row, and OnCaughtFishListened goes on from it between rebuilds.
 */
#include "screens/FishEncyclopediaMenu.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "core/FishCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"
#include "screens/FishItem.h"
#include "screens/FishLocationItem.h"

namespace driftline {

FishEncyclopediaMenu::FishEncyclopediaMenu(const References& required)
    : dynamicPoolSO(required.dynamicPoolSO),
      playerPrefSO(required.playerPrefSO),
      fishCollection(required.fishCollection) {
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "FishEncyclopediaMenu needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "FishEncyclopediaMenu needs playerPrefSO");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "FishEncyclopediaMenu needs fishCollection");
}

void FishEncyclopediaMenu::Init() {
  Menu::Init();
  fishItems.clear();
  if (fishItemTemplate != nullptr) fishItemTemplate->gameObject().SetActive(false);
  // Set before InitFishItems, which filters by it; with all locations chosen, each species in
  // fishRarityMap gets its row up front.
  currentPageLocation = FishLocationItem::ALL_LOCATIONS;
  fishLocationItems.clear();
  // The template doubles as the "All" tab and must come first, because the tab switch works out
  // positions from that.
  if (fishLocationItemTemplate != nullptr) fishLocationItems.push_back(fishLocationItemTemplate);
  InitFishLocationItems();
  InitFishItems();
}

void FishEncyclopediaMenu::InitFishLocationItems() {
  if (fishLocationItemTemplate == nullptr) return;
  fishLocationItemTemplate->fishLocation = FishLocationItem::ALL_LOCATIONS;
  fishLocationItemTemplate->UpdateText();
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    FishLocationItem* tab = dynamicPoolSO->GetObjectFromPool(*fishLocationItemTemplate, fishLocationItemTemplateHolder,
                                                             POOL_LIMIT);
    tab->transform().SetAsLastSibling();
    fishLocationItems.push_back(tab);
    tab->fishLocation = location;
    tab->UpdateText();
    if (tab->button != nullptr) tab->button->onClick.AddListener([tab] { tab->SwitchToThisLocation(); });
  }
}

void FishEncyclopediaMenu::OpenMenu() {
  Menu::OpenMenu();
  // Goes through the tab switch with the page last chosen, so that tabs and rows are brought up to
  // date together.
  OnSwitchLocationCategoryListened(currentPageLocation);
  Refresh();
}

void FishEncyclopediaMenu::OnSwitchLocationCategoryListened(int location) {
  currentPageLocation = location;
  for (size_t i = 0; i < fishLocationItems.size(); ++i) {
    FishLocationItem* tab = fishLocationItems[i];
    // "All" is location -1 at position 0, so a tab sits one place past its location: location 2 is
    // tab 3.
    const bool chosen = static_cast<int>(i) == location + 1;
    // The chosen tab cannot be clicked again.
    if (tab->button != nullptr) tab->button->SetInteractable(!chosen);
    tab->UpdateTextOpacity(chosen);
  }
  InitFishItems();
}

// Gives a species its one row: the existing one refreshed, or a new one from the pool. The click
// handler is added only when the row is made, so reusing it does not make one click raise the
// event twice.
FishItem* FishEncyclopediaMenu::RowOf(const FishModel& model) {
  auto found = fishItems.find(model.id);
  if (found != fishItems.end()) {
    found->second->Refresh();
    return found->second;
  }
  FishItem* row = dynamicPoolSO->GetObjectFromPool(*fishItemTemplate, fishItemTemplateHolder, POOL_LIMIT);
  row->transform().SetAsLastSibling();
  fishItems.emplace(model.id, row);
  if (row->button != nullptr) row->button->onClick.AddListener([row] { row->OnClick(); });
  row->Init(model);
  return row;
}

// Caught species first, by rarity and catalogue order; the others after, as their rows
// were made.
void FishEncyclopediaMenu::InitFishItems() {
  if (fishItemTemplate == nullptr) return;
  // Hiding the rows first means the loop below only has to show the matching ones.
  for (auto& [id, row] : fishItems) row->gameObject().SetActive(false);
  index = 0;
  const UserModel& user = playerPrefSO->userModel;
  for (const auto& [rarity, models] : fishCollection->fishRarityMap) {
    for (const FishModel* model : models) {
      if (currentPageLocation != FishLocationItem::ALL_LOCATIONS &&
          currentPageLocation != static_cast<int>(model->fishLocation)) {
        continue;
      }
      FishItem* row = RowOf(*model);
      // Each caught row takes the next place from the front and pushes the uncaught ones back.
      // Three caught species take places 0, 1 and 2, and index ends at 3.
      if (user.GetFish(model->id) != nullptr) row->transform().SetSiblingIndex(index++);
      row->gameObject().SetActive(true);
    }
  }
}

// The catch must already be in the player's data, since the count is read from there. A species
// without a row still updates the totals.
void FishEncyclopediaMenu::OnCaughtFishListened(std::int64_t fishID) {
  auto found = fishItems.find(fishID);
  if (found != fishItems.end()) {
    found->second->Refresh();
    const UserFishModel* fish = playerPrefSO->userModel.GetFish(fishID);
    // Only a first catch moves the row. With three caught rows in front, index is 3 and the new
    // one lands right behind them; rarity order returns with the next InitFishItems.
    if (fish != nullptr && fish->number_collected == 1) found->second->transform().SetSiblingIndex(index++);
  }
  Refresh();
}

void FishEncyclopediaMenu::Refresh() {
  caughtBuffer_.clear();
  fmt::format_to(std::back_inserter(caughtBuffer_), "{0}/{1}", playerPrefSO->userModel.UserFishes().Size(),
                 fishCollection->Array().size());
  if (caughtText != nullptr) caughtText->SetText(std::string_view(caughtBuffer_));
  bonusBuffer_.clear();
  bonusBuffer_ += '+';
  AppendPercentage(bonusBuffer_, playerPrefSO->userModel.FishCollectedAttackMultiplier());
  bonusBuffer_ += " DPS";
  if (bonusAttackText != nullptr) bonusAttackText->SetText(std::string_view(bonusBuffer_));
  for (FishLocationItem* tab : fishLocationItems) tab->UpdateText();
}

// Formats the number without its sign, then copies the whole part with a comma wherever a multiple
// of three digits is left. 12.3456 becomes 1234.56; at i = 1 three digits are left, which gives
// 1,234.56%.
void FishEncyclopediaMenu::AppendPercentage(std::string& out, float value) {
  const double percent = static_cast<double>(value) * 100;
  // Infinity and NaN have no decimal point to group by.
  if (!std::isfinite(percent)) {
    fmt::format_to(std::back_inserter(out), "{}%", percent);
    return;
  }
  // The largest float times 100 has 41 whole digits, so it fits with its decimals.
  char digits[64];
  auto end = fmt::format_to_n(digits, sizeof digits, "{:.2f}", std::fabs(percent)).out;
  const std::string_view text(digits, static_cast<size_t>(end - digits));
  const size_t point = text.find('.');
  // A negative value that rounds to zero loses its sign: -0.00001 gives 0.00%.
  if (percent < 0 && text != "0.00") out += '-';
  for (size_t i = 0; i < point; ++i) {
    if (i > 0 && (point - i) % 3 == 0) out += ',';
    out += text[i];
  }
  out += text.substr(point);
  out += '%';
}

}  // namespace driftline
