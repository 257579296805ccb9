#pragma once
#include <vector>

#include "framework/Menu.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace driftline {

class DynamicPoolSO;
class IapManager;
class PerkCollection;
class PerkItem;
class PlayerPrefSO;
class PurchaseButton;
class WatchAdsForGemItem;

// The gem shop: the player's gems, the gem packs sold for money, gems for a video, and one
// item per perk sold for gems.
class PurchaseMenu : public engine::ComponentOf<PurchaseMenu, Menu> {
 public:
  static constexpr int PERK_ITEM_POOL_LIMIT = 100;

  std::vector<PurchaseButton*> purchaseButtons;
  WatchAdsForGemItem* watchAdsForGemItem = nullptr;
  PerkItem* perkItemTemplate = nullptr;
  engine::Transform* itemHolder = nullptr;
  engine::Text* gemText = nullptr;
  std::vector<PerkItem*> perkItems;
  PlayerPrefSO* playerPrefSO = nullptr;
  const PerkCollection* perkCollection = nullptr;
  DynamicPoolSO* dynamicPoolSO = nullptr;
  const IapManager* iapManager = nullptr;

  using Menu::OpenMenu;
  void OpenMenu() override;
  // Fills the pack buttons once the store is ready; before, they keep their texts.
  void InitPurchaseButtons();
  void UpdateGemText();

 private:
  void InitPerkItems();
};

}  // namespace driftline
