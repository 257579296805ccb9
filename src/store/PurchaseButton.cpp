/*
 * Displays one gem pack and starts its purchase. The pack supplies the gems, badge and ads note,
 * while the price comes from the store that IapManager exposes once initialised. A click only
 * starts the purchase; the gems are credited later, when the store reports it to IapManager.
 */
#include "store/PurchaseButton.h"

#include <fmt/format.h>

#include "core/PlayerPrefSO.h"
#include "engine/runtime/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "primitives/GameUtil.h"
#include "primitives/Require.h"
#include "store/IapManager.h"

namespace driftline {

PurchaseButton::PurchaseButton(const References& required) : iapManager_(required.iapManager) {
  DRIFTLINE_REQUIRE(iapManager_ != nullptr, "PurchaseButton needs the IAP manager");
}

void PurchaseButton::Init(const IapModel& model) {
  // Keeps a copy, so a later plain Init or click works on this pack.
  iapModel = model;
  Init();
}

void PurchaseButton::Init() {
  if (gemText != nullptr) {
    std::string gems;
    if (playerPrefSO != nullptr) {
      playerPrefSO->AppendAmount(BigDouble(iapModel.gem), gems);
    } else {
      gems = GameUtil::FormatDouble(iapModel.gem);
    }
    gemText->SetText(std::move(gems));
    // The gem text is hidden only for a pack that removes ads and gives no gems.
    gemText->gameObject().SetActive(!iapModel.isRemoveAds || iapModel.gem > 0);
  }
  const bool discounted = iapModel.discount > 0;
  // A discount of 20 reads "-20%"; without one the old text stays, hidden with the badge when
  // discountBg holds it.
  if (discounted && discountText != nullptr) discountText->SetText(fmt::format("-{0}%", iapModel.discount));
  if (discountBg != nullptr) discountBg->SetActive(discounted);
  if (noAdsText != nullptr) noAdsText->SetActive(iapModel.isRemoveAds);
  // Runs before the store check, so the picture follows the pack even while there is no price to
  // show.
  if (onFilled) onFilled(iapModel);
  const device::PurchaseService* store = iapManager_->StoreController();
  if (store == nullptr || priceText == nullptr) return;
  if (const device::Product* product = store->FindProduct(iapModel.id))
    priceText->SetText(product->localizedPriceString);
}

void PurchaseButton::OnClicked() {
  device::PurchaseService* store = iapManager_->StoreController();
  if (store == nullptr) {
    engine::Log::Error("Purchasing is not initalized");
    return;
  }
  // Looked up afresh on each click, since the store may not know the pack or may not offer it at
  // the moment.
  const device::Product* product = store->FindProduct(iapModel.id);
  if (product != nullptr && product->availableToPurchase) {
    store->InitiatePurchase(iapModel.id);
    return;
  }
  engine::Log::Error(fmt::format("'{0}' FAIL. Not purchasing product, not available for purchase", iapModel.id));
}

void PurchaseButton::RemapReferences(const engine::CloneMap& map) {
  map.Remap(gemText);
  map.Remap(noAdsText);
  map.Remap(priceText);
  map.Remap(discountBg);
  map.Remap(discountText);
}

}  // namespace driftline
