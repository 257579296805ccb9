#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "device/ServiceSettings.h"

namespace device {

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,  // a non-consumable the player already owns
  Unknown,
};

const char* InitializationFailureReasonName(InitializationFailureReason reason);
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

// A product as the store knows it. `receipt` and `transactionID` are those of the purchase
// being delivered (or, for an owned non-consumable, of the purchase that bought it).
struct Product {
  std::string id;
  ProductType type = ProductType::Consumable;
  std::string localizedPriceString;
  std::string isoCurrencyCode;
  bool availableToPurchase = true;
  bool hasReceipt = false;
  std::string receipt;  // {"Store": …, "TransactionID": …, "Payload": …}
  std::string transactionID;
};

// Pending: the game has not kept the purchase yet; the store delivers it again at every
// start until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

// Hears the store; every call arrives on the main thread, from the service's Pump.
class PurchaseListener {
 public:
  virtual ~PurchaseListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// The platform's in-app purchase service. A phone build puts the platform's own store
// behind this.
class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  virtual void Initialize(PurchaseListener* listener) = 0;
  // Another listener, or none; for a listener that goes away.
  virtual void SetListener(PurchaseListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual const std::vector<Product>& Products() const = 0;
  // None when the store sells no product with that identifier.
  virtual const Product* FindProduct(std::string_view productID) const = 0;
  virtual void InitiatePurchase(std::string_view productID) = 0;
  // The game has kept the purchase: the store forgets it.
  virtual void ConfirmPendingPurchase(std::string_view transactionID) = 0;
  // Delivers what happened since the last call; once a frame.
  virtual void Pump(double seconds) = 0;
};

}  // namespace device
