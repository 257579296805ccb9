/*
 * Shows one product for sale and passes the outcome to the waiting callback once; a held callback
 * is what marks the sheet as open.
 */
#include "store/TestPaymentSheet.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace driftline {

void TestPaymentSheet::Present(const device::Product& product, Done done) {
  done_ = std::move(done);
  if (productText != nullptr) productText->SetText(product.id);
  if (priceText != nullptr) priceText->SetText(product.localizedPriceString + " " + product.isoCurrencyCode);
  gameObject().SetActive(true);
}

void TestPaymentSheet::End(device::PaymentOutcome outcome) {
  if (!done_) return;
  // Taken out before the switch-off, which runs OnDisable and so End again; were done_ still set,
  // a paid purchase would be reported as cancelled first.
  Done done = std::exchange(done_, {});
  gameObject().SetActive(false);
  done(outcome);
}

}  // namespace driftline
