#pragma once
#include <deque>
#include <functional>

#include "device/PurchaseService.h"

namespace device {

// How the player answered the store's payment sheet. Pending: the payment waits for
// someone else (a parent, a bank) and completes later.
enum class PaymentOutcome { Paid, Cancelled, Declined, Pending };

// What asks the player to pay: a sheet in the window, or a script.
class PaymentSheet {
 public:
  using Done = std::function<void(PaymentOutcome)>;
  virtual ~PaymentSheet() = default;
  // `done` runs once, on the main thread.
  virtual void Present(const Product& product, Done done) = 0;
  virtual void Pump(double seconds) = 0;
};

// Headless and in tests: each sheet is answered on the next pump with the next outcome of
// the script, or `defaultOutcome` once the script is used up.
class ScriptedPayments final : public PaymentSheet {
 public:
  PaymentOutcome defaultOutcome = PaymentOutcome::Paid;
  std::deque<PaymentOutcome> outcomes;

  void Present(const Product& product, Done done) override;
  void Pump(double seconds) override;
  int Presented() const { return presented_; }

 private:
  Done done_;
  int presented_ = 0;
};

}  // namespace device
