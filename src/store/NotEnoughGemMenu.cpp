/*
 * Picks the pack to offer for a gem shortfall and fills the two purchase buttons. Until the store
 * is initialised the buttons are left as they are.
 */
#include "store/NotEnoughGemMenu.h"

#include "store/IapCollection.h"
#include "store/IapManager.h"
#include "store/PurchaseButton.h"

namespace driftline {

void NotEnoughGemMenu::OpenMenu(std::int64_t data) {
  Menu::OpenMenu();
  requiredGem = data;
  InitPurchaseButtons();
}

void NotEnoughGemMenu::InitPurchaseButtons() {
  if (iapManager == nullptr || iapManager->StoreController() == nullptr || iapCollection == nullptr) return;
  const std::vector<IapModel>& packs = iapCollection->iapModels;
  if (packs.empty()) return;
  // Starts from the last pack as the fallback: with packs of 100, 500 and 1000 gems, 300 required
  // offers 500, while 2000 offers 1000.
  const IapModel* offer = &packs.back();
  for (const IapModel& pack : packs) {
    if (pack.gem >= requiredGem) {
      offer = &pack;
      break;
    }
  }
  if (justEnoughPurchaseButton != nullptr) justEnoughPurchaseButton->Init(*offer);
  if (bestValuePurchaseButton != nullptr) bestValuePurchaseButton->Init();
}

}  // namespace driftline
