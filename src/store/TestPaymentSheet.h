#pragma once
#include "device/PaymentSheet.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace driftline {

// The local store's payment sheet in the window, plainly marked as a test store: the
// product and its price, Buy and Cancel. No money changes hands.
class TestPaymentSheet : public engine::ComponentOf<TestPaymentSheet>, public device::PaymentSheet {
 public:
  engine::Text* productText = nullptr;
  engine::Text* priceText = nullptr;

  void Present(const device::Product& product, Done done) override;
  void Pump(double) override {}
  bool Showing() const { return static_cast<bool>(done_); }

  void OnBuy() { End(device::PaymentOutcome::Paid); }
  void OnCancel() { End(device::PaymentOutcome::Cancelled); }

 protected:
  // A sheet closed by anything but its buttons (the app going away) counts as cancelled.
  void OnDisable() override { End(device::PaymentOutcome::Cancelled); }

 private:
  void End(device::PaymentOutcome outcome);

  Done done_;
};

}  // namespace driftline
