#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "device/PaymentSheet.h"
#include "device/PurchaseService.h"
#include "device/ReceiptSigner.h"
#include "device/ServiceSettings.h"

namespace device {

// The desktop's store: the products and prices of the settings, a payment sheet for each
// purchase, a signed receipt with a fresh TransactionID for each one paid, and a ledger
// (<folder>/store-purchases.json, written whole and flushed before anything is delivered)
// of the purchases the game has not confirmed yet, of payments still pending, and of the
// non-consumables owned. Unconfirmed purchases are delivered again at every start, pending
// payments complete at the next start. Listener calls are queued and delivered by Pump.
class LocalPurchaseService final : public PurchaseService {
 public:
  static constexpr const char* LEDGER_FILE = "store-purchases.json";
  static constexpr const char* PACKAGE_NAME = "driftline";

  LocalPurchaseService(StoreSettings settings, std::filesystem::path folder, PaymentSheet* sheet);

  void Initialize(PurchaseListener* listener) override;
  void SetListener(PurchaseListener* listener) override { listener_ = listener; }
  bool IsInitialized() const override { return initialized_; }
  const std::vector<Product>& Products() const override { return products_; }
  const Product* FindProduct(std::string_view productID) const override;
  void InitiatePurchase(std::string_view productID) override;
  void ConfirmPendingPurchase(std::string_view transactionID) override;
  void Pump(double seconds) override;

  // The window swaps the script for its payment sheet.
  void SetPaymentSheet(PaymentSheet* sheet) { sheet_ = sheet; }
  ReceiptSigner& Signer() { return signer_; }
  const StoreSettings& Settings() const { return settings_; }
  // Transactions delivered and not confirmed yet, oldest first.
  std::vector<std::string> UnconfirmedTransactions() const;

 private:
  enum class State { Deferred, Completed };
  struct Purchase {
    std::string transactionID;
    std::string productID;
    State state = State::Deferred;
    std::int64_t purchaseTime = 0;  // ms since 1970, UTC
    std::string receipt;
  };
  struct Owned {
    std::string productID;
    std::string transactionID;
    std::string receipt;
  };

  bool ReadLedger();
  bool WriteLedger(std::string& error);
  void Paid(const std::string& productID, PaymentOutcome outcome);
  bool Complete(Purchase& purchase, std::string& error);
  void Deliver(const std::string& transactionID);
  void Fail(std::string_view productID, PurchaseFailureReason reason);
  void Post(std::function<void(PurchaseListener&)> call);
  Product* MutableProduct(std::string_view productID);
  const Owned* FindOwned(std::string_view productID) const;

  StoreSettings settings_;
  std::filesystem::path folder_;
  PaymentSheet* sheet_;
  ReceiptSigner signer_;
  PurchaseListener* listener_ = nullptr;
  bool initialized_ = false;
  bool presenting_ = false;
  std::vector<Product> products_;
  std::vector<Purchase> purchases_;
  std::vector<Owned> owned_;
  std::deque<std::function<void(PurchaseListener&)>> pending_;
};

}  // namespace device
