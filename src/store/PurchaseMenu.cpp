/*
 * Refills the shop at each opening: the base menu first, then the pack buttons, the perk items,
 * the gem amount and the video item. A part is skipped when a reference it checks for is missing,
 * and the others are still filled. The perk items are kept between openings, and the pool is asked
 * only for those past the end of the list.
 */
#include "store/PurchaseMenu.h"

#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "perks/PerkCollection.h"
#include "primitives/DynamicPoolSO.h"
#include "store/IapManager.h"
#include "store/PerkItem.h"
#include "store/PurchaseButton.h"
#include "store/WatchAdsForGemItem.h"

namespace driftline {

void PurchaseMenu::OpenMenu() {
  Menu::OpenMenu();
  InitPurchaseButtons();
  InitPerkItems();
  UpdateGemText();
  if (watchAdsForGemItem != nullptr) watchAdsForGemItem->Init();
}

void PurchaseMenu::InitPurchaseButtons() {
  if (iapManager == nullptr || iapManager->StoreController() == nullptr) return;
  for (PurchaseButton* button : purchaseButtons) button->Init();
}

void PurchaseMenu::InitPerkItems() {
  if (perkItemTemplate == nullptr || perkCollection == nullptr || dynamicPoolSO == nullptr) return;
  perkItemTemplate->gameObject().SetActive(false);
  for (std::size_t i = 0; i < perkCollection->gemPerks.size(); ++i) {
    const PerkModel* perk = perkCollection->Get(perkCollection->gemPerks[i]);
    if (perk == nullptr) continue;
    if (i >= perkItems.size()) {
      PerkItem* item = dynamicPoolSO->GetObjectFromPool(*perkItemTemplate, itemHolder, PERK_ITEM_POOL_LIMIT);
      if (item == nullptr) return;
      // Moved to the end so that new items stand in the holder in the order of gemPerks, wherever
      // the pool had them before.
      item->transform().SetAsLastSibling();
      perkItems.push_back(item);
    }
    perkItems[i]->Init(*perk);
  }
}

void PurchaseMenu::UpdateGemText() {
  if (gemText == nullptr || playerPrefSO == nullptr) return;
  std::string text;
  playerPrefSO->AppendAmount(playerPrefSO->userModel.gem, text);
  gemText->SetText(std::move(text));
}

}  // namespace driftline
