/*
 * Sells the configured products through a payment sheet and keeps each purchase in a ledger file
 * until the listener confirms it. InitiatePurchase checks the request and presents the sheet, Paid
 * turns the answer into a purchase, Complete signs its receipt, WriteLedger stores it and Deliver
 * queues it for the listener. ConfirmPendingPurchase then drops it, keeping a record of ownership
 * for a non-consumable. Initialize has to succeed first, since it loads the ledger, and the
 * listener is called only from Pump.
 */
#include "device/LocalPurchaseService.h"

#include <sodium.h>

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "device/AtomicFile.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"

namespace device {
namespace {

using Json = nlohmann::ordered_json;

// 16 * 1,048,576 = 16,777,216 bytes, the limit given to ReadFileText.
constexpr std::size_t MAX_LEDGER_BYTES = 16 << 20;
constexpr std::int64_t TICKS_PER_MILLISECOND = 10000;

// sodium_bin2hex also writes a closing NUL, so the buffer has one extra character that pop_back
// removes: 12 bytes need 25 characters and give 24 digits.
std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

std::int64_t NowMilliseconds() {
  const engine::DateTime now = engine::Clock::Current().UtcNow();
  // Integer division drops the part below a millisecond: 25,000 ticks after the epoch give 2.
  return (now.Ticks() - engine::DateTime::UnixEpoch().Ticks()) / TICKS_PER_MILLISECOND;
}

void SetLedgerAside(const std::filesystem::path& file) {
  std::filesystem::path aside = SetDamagedFileAside(file);
  if (!aside.empty())
    engine::Log::Error(fmt::format("{} is damaged; it was moved to {}", file.string(), aside.string()));
}

}  // namespace

const char* InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
  }
  return "Unknown";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

void ScriptedPayments::Present(const Product&, Done done) {
  done_ = std::move(done);
  ++presented_;
}

void ScriptedPayments::Pump(double) {
  if (!done_) return;
  PaymentOutcome outcome = defaultOutcome;
  if (!outcomes.empty()) {
    outcome = outcomes.front();
    outcomes.pop_front();
  }
  // Moved out first, so a callback that presents the next sheet does not lose its own callback.
  Done done = std::exchange(done_, {});
  done(outcome);
}

// signer_ is built from the member folder_, as the parameter has already been moved from; this
// relies on folder_ being declared before signer_. products_ is filled only here, so pointers from
// FindProduct are not invalidated by later growth.
LocalPurchaseService::LocalPurchaseService(StoreSettings settings, std::filesystem::path folder, PaymentSheet* sheet)
    : settings_(std::move(settings)), folder_(std::move(folder)), sheet_(sheet), signer_(folder_) {
  for (const ProductSettings& p : settings_.products) {
    Product product;
    product.id = p.id;
    product.type = p.type;
    product.localizedPriceString = settings_.currencySymbol + p.price;
    product.isoCurrencyCode = settings_.currency;
    products_.push_back(std::move(product));
  }
}

const Product* LocalPurchaseService::FindProduct(std::string_view productID) const {
  for (const Product& product : products_) {
    if (product.id == productID) return &product;
  }
  return nullptr;
}

Product* LocalPurchaseService::MutableProduct(std::string_view productID) {
  // The cast is sound because this method is not const and products_ holds non-const elements; it
  // saves a second copy of the search.
  return const_cast<Product*>(FindProduct(productID));
}

// The pointer goes into owned_ and is good only until that vector grows.
const LocalPurchaseService::Owned* LocalPurchaseService::FindOwned(std::string_view productID) const {
  for (const Owned& owned : owned_) {
    if (owned.productID == productID) return &owned;
  }
  return nullptr;
}

std::vector<std::string> LocalPurchaseService::UnconfirmedTransactions() const {
  std::vector<std::string> ids;
  for (const Purchase& p : purchases_) {
    // A completed purchase counts even while its delivery is still queued; a deferred one does
    // not.
    if (p.state == State::Completed) ids.push_back(p.transactionID);
  }
  return ids;
}

// Deferred payments complete now, at the start after they were made; then every purchase
// the game has not confirmed is delivered again.
void LocalPurchaseService::Initialize(PurchaseListener* listener) {
  // A repeated call still replaces the listener, but nothing is loaded or delivered a second time.
  listener_ = listener;
  if (initialized_) return;
  if (products_.empty()) {
    Post([](PurchaseListener& l) { l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable); });
    return;
  }
  // Failure leaves initialized_ false, so purchases stay refused and a later Initialize can try
  // the ledger again.
  if (!ReadLedger()) {
    Post([](PurchaseListener& l) { l.OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable); });
    return;
  }
  initialized_ = true;
  for (const Owned& owned : owned_) {
    // An owned product that the settings no longer list is skipped here but stays in owned_, so
    // the next WriteLedger keeps it.
    if (Product* product = MutableProduct(owned.productID)) {
      product->hasReceipt = true;
      product->receipt = owned.receipt;
      product->transactionID = owned.transactionID;
    }
  }
  // Queued ahead of the deliveries below, so the listener hears of the initialisation before any
  // purchase.
  Post([](PurchaseListener& l) { l.OnInitialized(); });
  bool completed = false;
  std::string error;
  for (Purchase& purchase : purchases_) {
    // Complete stands on the left of || so that it runs for every deferred purchase; the other way
    // round, the first success would skip the rest. One that cannot be signed stays deferred.
    if (purchase.state == State::Deferred) completed = Complete(purchase, error) || completed;
  }
  if (completed && !WriteLedger(error)) engine::Log::Error("Store: " + error);
  for (const Purchase& purchase : purchases_) {
    // Deliver only queues a call, so no listener can erase from purchases_ while this loop walks
    // it.
    if (purchase.state == State::Completed) Deliver(purchase.transactionID);
  }
}

void LocalPurchaseService::InitiatePurchase(std::string_view productID) {
  // The view may not outlive this call, while the sheet's callback needs the id later, so it is
  // copied.
  const std::string id(productID);
  const Product* product = FindProduct(id);
  // The order of the checks decides the reason reported: before Initialize even an unknown id
  // gives PurchasingUnavailable.
  if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
  if (product == nullptr || !product->availableToPurchase) return Fail(id, PurchaseFailureReason::ProductUnavailable);
  if (presenting_) return Fail(id, PurchaseFailureReason::ExistingPurchasePending);
  // A deferred payment blocks only its own product, whereas an open sheet blocks them all.
  const bool waiting = std::any_of(purchases_.begin(), purchases_.end(),
                                   [&](const Purchase& p) { return p.productID == id && p.state == State::Deferred; });
  if (waiting) return Fail(id, PurchaseFailureReason::ExistingPurchasePending);
  if (product->type == ProductType::NonConsumable && FindOwned(id) != nullptr) {
    return Fail(id, PurchaseFailureReason::DuplicateTransaction);
  }
  if (sheet_ == nullptr) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
  // Set before Present, so that a sheet answering at once clears the flag after it was set and not
  // before.
  presenting_ = true;
  sheet_->Present(*product, [this, id](PaymentOutcome outcome) {
    presenting_ = false;
    Paid(id, outcome);
  });
}

void LocalPurchaseService::Paid(const std::string& productID, PaymentOutcome outcome) {
  switch (outcome) {
    case PaymentOutcome::Cancelled: return Fail(productID, PurchaseFailureReason::UserCancelled);
    case PaymentOutcome::Declined: return Fail(productID, PurchaseFailureReason::PaymentDeclined);
    case PaymentOutcome::Paid:
    // A pending payment takes the same path as a paid one but skips Complete, so it is stored with
    // the default state Deferred and an empty receipt.
    case PaymentOutcome::Pending: break;
  }
  Purchase purchase;
  // Deliver and ConfirmPendingPurchase find a purchase by this id alone, so it must differ from
  // all others in purchases_. It has 28 characters: "DLT." and 24 hex digits.
  do {
    purchase.transactionID = "DLT." + RandomHex(12);
  } while (std::any_of(purchases_.begin(), purchases_.end(),
                       [&](const Purchase& p) { return p.transactionID == purchase.transactionID; }));
  purchase.productID = productID;
  purchase.purchaseTime = NowMilliseconds();
  std::string error;
  // Works on the local purchase, so a failed signature leaves purchases_ as it was.
  if (outcome == PaymentOutcome::Paid && !Complete(purchase, error)) {
    engine::Log::Error("Store: " + error);
    return Fail(productID, PurchaseFailureReason::Unknown);
  }
  // Added before the write because WriteLedger saves what purchases_ holds; a failed write takes
  // it out again, so memory does not keep a purchase that was reported as failed.
  purchases_.push_back(purchase);
  // Kept before it is delivered: a purchase the game never hears of is delivered next time.
  if (!WriteLedger(error)) {
    purchases_.pop_back();
    engine::Log::Error("Store: " + error);
    return Fail(productID, PurchaseFailureReason::Unknown);
  }
  // A pending payment posts nothing: the listener first hears of it after a later Initialize has
  // completed it.
  if (outcome == PaymentOutcome::Paid) Deliver(purchase.transactionID);
}

// The receipt: the store's name, the TransactionID and a payload of the order's JSON text
// with the Ed25519 signature of exactly those bytes.
bool LocalPurchaseService::Complete(Purchase& purchase, std::string& error) {
  Json order;
  order["orderId"] = purchase.transactionID;
  order["packageName"] = PACKAGE_NAME;
  order["productId"] = purchase.productID;
  order["purchaseTime"] = purchase.purchaseTime;
  order["purchaseState"] = 0;
  order["developerPayload"] = "";
  order["purchaseToken"] = RandomHex(16);
  // The text is produced once and used both for signing and in the payload, since a signature over
  // these bytes would not match a differently spaced or ordered dump.
  const std::string orderText = order.dump();
  const std::optional<std::string> signature = signer_.Sign(orderText, error);
  if (!signature) return false;
  Json payload;
  payload["json"] = orderText;
  payload["signature"] = *signature;
  Json receipt;
  receipt["Store"] = settings_.name;
  receipt["TransactionID"] = purchase.transactionID;
  // The payload goes in as a JSON string, not as an object, and holds the order as a string in
  // turn. A reader therefore parses three times: the receipt, its Payload, and the json inside
  // that.
  receipt["Payload"] = payload.dump();
  // Receipt and state change only after signing worked, so on failure the purchase can be tried
  // again unchanged.
  purchase.receipt = receipt.dump();
  purchase.state = State::Completed;
  return true;
}

void LocalPurchaseService::Deliver(const std::string& transactionID) {
  // The queued call keeps the id, not a pointer, because purchases_ may grow or shrink before Pump
  // runs it.
  Post([this, transactionID](PurchaseListener& l) {
    auto it = std::find_if(purchases_.begin(), purchases_.end(),
                           [&](const Purchase& p) { return p.transactionID == transactionID; });
    // The purchase may have been confirmed since it was queued; then there is nothing left to
    // deliver.
    if (it == purchases_.end() || it->state != State::Completed) return;
    Product* known = MutableProduct(it->productID);
    // The listener gets a copy, so the entry in products_ shows no receipt until a non-consumable
    // is confirmed.
    Product product = known != nullptr ? *known : Product{};
    if (known == nullptr) product.id = it->productID;  // a product the settings no longer list
    product.hasReceipt = true;
    product.receipt = it->receipt;
    product.transactionID = it->transactionID;
    // Any other result leaves the purchase in the ledger for a later ConfirmPendingPurchase.
    // Confirming inside ProcessPurchase and also returning Complete is harmless, as the second
    // confirmation finds nothing. The iterator is not used after this call.
    if (l.ProcessPurchase(product) == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(transactionID);
  });
}

void LocalPurchaseService::ConfirmPendingPurchase(std::string_view transactionID) {
  auto it = std::find_if(purchases_.begin(), purchases_.end(), [&](const Purchase& p) {
    return p.transactionID == transactionID && p.state == State::Completed;
  });
  if (it == purchases_.end()) return;
  // Copied because erase destroys the element, and its fields are still needed for the ownership
  // record and the product.
  const Purchase confirmed = *it;
  purchases_.erase(it);
  Product* product = MutableProduct(confirmed.productID);
  // A consumable, or a product no longer listed, leaves no ownership record and can only be found
  // in the ledger until it is confirmed.
  const bool owns = product != nullptr && product->type == ProductType::NonConsumable;
  if (owns) owned_.push_back({confirmed.productID, confirmed.transactionID, confirmed.receipt});
  std::string error;
  // One write carries both the removal and the new ownership, so the file is not saved with the
  // purchase gone and the ownership absent.
  if (!WriteLedger(error)) {
    // Not forgotten on disk: it is delivered again at the next start, and the game knows it.
    engine::Log::Error("Store: " + error);
  }
  if (owns) {
    product->hasReceipt = true;
    product->receipt = confirmed.receipt;
    product->transactionID = confirmed.transactionID;
  }
}

void LocalPurchaseService::Fail(std::string_view productID, PurchaseFailureReason reason) {
  // An id that is not listed still gives the listener a product, with only its id filled in.
  Product product;
  if (const Product* known = FindProduct(productID)) product = *known;
  product.id = std::string(productID);
  Post([product, reason](PurchaseListener& l) { l.OnPurchaseFailed(product, reason); });
}

void LocalPurchaseService::Post(std::function<void(PurchaseListener&)> call) { pending_.push_back(std::move(call)); }

void LocalPurchaseService::Pump(double seconds) {
  // The sheet goes first, so its answer can reach the listener in this pump. The count is taken
  // before the loop, so calls posted during delivery wait for the next one.
  if (sheet_ != nullptr) sheet_->Pump(seconds);
  for (std::size_t n = pending_.size(); n > 0 && !pending_.empty(); --n) {
    auto call = std::move(pending_.front());
    pending_.pop_front();
    // Without a listener the call is dropped, not kept; an undelivered purchase still stands in
    // the ledger for the next start.
    if (listener_ != nullptr) call(*listener_);
  }
}

// False means the ledger's content is unknown and the store must not start. A file that does not
// exist, or one that was read but could not be parsed, gives true.
bool LocalPurchaseService::ReadLedger() {
  const std::filesystem::path file = folder_ / LEDGER_FILE;
  std::error_code missing;
  // For a file that is simply absent the error code is clear and the result is true; it is set
  // when the check itself failed.
  if (!std::filesystem::exists(file, missing)) return !missing;
  std::string text;
  std::string error;
  if (!ReadFileText(file, MAX_LEDGER_BYTES, text, error)) {
    engine::Log::Error("Store: " + error);
    return false;
  }
  try {
    const Json json = Json::parse(text);
    // Both lists are built aside and moved in at the end, so an exception halfway leaves the
    // members untouched.
    std::vector<Purchase> purchases;
    for (const Json& p : json.at("purchases")) {
      Purchase purchase;
      purchase.transactionID = p.at("transaction_id").get<std::string>();
      purchase.productID = p.at("product_id").get<std::string>();
      const std::string state = p.at("state").get<std::string>();
      // One unknown state rejects the whole ledger, not just its entry.
      if (state != "deferred" && state != "completed") throw std::invalid_argument("state " + state);
      purchase.state = state == "completed" ? State::Completed : State::Deferred;
      purchase.purchaseTime = p.at("purchase_time").get<std::int64_t>();
      purchase.receipt = p.at("receipt").get<std::string>();
      purchases.push_back(std::move(purchase));
    }
    std::vector<Owned> owned;
    for (const Json& o : json.at("owned")) {
      owned.push_back({o.at("product_id").get<std::string>(), o.at("transaction_id").get<std::string>(),
                       o.at("receipt").get<std::string>()});
    }
    purchases_ = std::move(purchases);
    owned_ = std::move(owned);
  } catch (const std::exception& e) {
    // Moved away so that the next WriteLedger does not replace the old contents.
    SetLedgerAside(file);
    engine::Log::Error(fmt::format("Store: the purchase ledger could not be read ({}); it starts empty", e.what()));
  }
  return true;
}

bool LocalPurchaseService::WriteLedger(std::string& error) {
  Json json;
  // Created even when there are no purchases, because ReadLedger looks both lists up with at(),
  // which throws on a missing key.
  json["purchases"] = Json::array();
  for (const Purchase& p : purchases_) {
    // Each inner pair begins with a string, so the JSON library builds an object from them and not
    // an array.
    json["purchases"].push_back({{"transaction_id", p.transactionID},
                                 {"product_id", p.productID},
                                 {"state", p.state == State::Completed ? "completed" : "deferred"},
                                 {"purchase_time", p.purchaseTime},
                                 {"receipt", p.receipt}});
  }
  json["owned"] = Json::array();
  for (const Owned& o : owned_) {
    json["owned"].push_back({{"product_id", o.productID}, {"transaction_id", o.transactionID}, {"receipt", o.receipt}});
  }
  if (WriteFileAtomically(folder_ / LEDGER_FILE, json.dump(2), error)) return true;
  error = "the purchase ledger could not be written: " + error;
  return false;
}

}  // namespace device
