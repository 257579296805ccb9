/*
 * Decides whether an uploaded record's receipts allow it to be stored. Check skips receipts the
 * ledger already holds unchanged, has ReadOrder take the others apart, and tests their signatures
 * against the account's keys. New receipts are only collected on the way and credited together at
 * the end, so a refusal leaves the ledger as it was. Each refusal carries two texts: the answer
 * for the client and a reason for the log.
 */
#include "ReceiptAudit.h"

#include <sodium.h>

#include <set>

#include <fmt/format.h>

#include "JsonBody.h"
#include "Log.h"
#include "core/UserModel.h"
#include "device/ReceiptSigner.h"

namespace driftline::server {

namespace {

// Limits what is logged, not which receipts are accepted.
constexpr size_t MOST_ID_CHARS = 64;

struct Order {
  std::string productId;
  // Points into the catalogue, which has to outlive the order.
  const Product* product = nullptr;
  std::string signedText;
  std::string signature;
};

struct Refused {
  ReceiptRefusal answer;
  std::string reason;  // for the log
};

// An unkeyed hash of the exact payload bytes, in hexadecimal. The ledger stores it and Check
// compares later uploads with it, so a change of algorithm or length would make every credited
// receipt look altered.
std::string PayloadHash(std::string_view payload) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), nullptr,
                     0);
  // Two digits a byte and the closing zero: 32 bytes need 65 characters.
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

// The TransactionID as the log may carry it: the player wrote it.
std::string LoggedId(const std::string& id) {
  // "order.12-a" is logged as it is; an empty id, one of 65 characters or one with a space is not.
  bool plain = !id.empty() && id.size() <= MOST_ID_CHARS &&
               id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
                   std::string::npos;
  return plain ? id : "(unreadable)";
}

bool IsInteger(const nlohmann::ordered_json& object, const char* key) {
  // contains comes first, because operator[] on a const object needs the key to exist.
  return object.contains(key) && object[key].is_number_integer();
}

Refused Unreadable(std::string reason) { return {{422, "A purchase receipt cannot be read"}, std::move(reason)}; }

// The payload and its order, read and matched against the receipt and the catalogue.
std::variant<Order, Refused> ReadOrder(const PurchaseParams& receipt, const ProductCatalogue& catalogue) {
  std::string why;
  auto payload = JsonBody::ParseObject(receipt.Payload, why);
  if (!payload) return Unreadable("the payload is not a JSON object");
  // The payload is JSON around JSON: "json" holds the order as a string, and "signature" belongs
  // to that string.
  auto signedText = JsonBody::Text(*payload, "json");
  auto signature = JsonBody::Text(*payload, "signature");
  if (!signedText || !signature) return Unreadable("the payload lacks its json or signature text");
  auto order = JsonBody::ParseObject(*signedText, why);
  if (!order) return Unreadable("the order is not a JSON object");
  auto orderId = JsonBody::Text(*order, "orderId");
  auto package = JsonBody::Text(*order, "packageName");
  auto productId = JsonBody::Text(*order, "productId");
  if (!orderId || !package || !productId || !JsonBody::Text(*order, "purchaseToken") ||
      !JsonBody::Text(*order, "developerPayload") || !IsInteger(*order, "purchaseTime") ||
      !IsInteger(*order, "purchaseState")) {
    return Unreadable("the order lacks a field");
  }
  ReceiptRefusal notThisGame{422, "A purchase receipt is not a completed purchase of this game"};
  // Ties the signed order to the id it is credited under; otherwise one signed order could be
  // listed again under other ids.
  if (*orderId != receipt.TransactionID) return Refused{notThisGame, "its orderId is another TransactionID"};
  if (*package != ReceiptAudit::PACKAGE) return Refused{notThisGame, "it is for another package"};
  if ((*order)["purchaseState"].get<int64_t>() != 0) return Refused{notThisGame, "the purchase is not completed"};
  const Product* product = catalogue.Find(*productId);
  if (product == nullptr) {
    return Refused{{422, "A purchase receipt names a pack this game does not sell"}, "its product is unknown"};
  }
  // The signed text is handed on as it was received, since writing the parsed order out again
  // could change bytes and break the signature.
  return Order{*productId, product, std::move(*signedText), std::move(*signature)};
}

bool SignedByOneOf(const Order& order, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (device::ReceiptSigner::Verify(order.signedText, order.signature, key)) return true;
  }
  return false;
}

}  // namespace

std::optional<ReceiptRefusal> ReceiptAudit::Check(int64_t accountId, const UserModel& record, int64_t now) {
  const std::vector<PurchaseParams>& receipts = record.receipts;
  // A record with neither receipts nor removed ads claims nothing to check, so the database is not
  // asked.
  if (receipts.empty() && !record.can_skip_ads) return std::nullopt;
  auto refuse = [](const std::string& transactionId, const Refused& refused) {
    Log::Info(fmt::format("an upload was refused: receipt {}: {}", LoggedId(transactionId), refused.reason));
    return refused.answer;
  };
  std::map<std::string, ReceiptLedger::Held> credited = ledger_.Credited(accountId);
  std::optional<std::vector<std::string>> keys;  // read at the first receipt not credited yet
  std::vector<ReceiptLedger::Credit> credits;
  std::set<std::string> seen;
  bool removesAds = false;
  for (const PurchaseParams& receipt : receipts) {
    // A repeated id is refused even when both entries are identical or were credited before.
    if (!seen.insert(receipt.TransactionID).second) {
      return refuse(receipt.TransactionID, {{422, "A purchase receipt is listed twice"}, "it is listed twice"});
    }
    std::string hash = PayloadHash(receipt.Payload);
    // Checked when it was credited: a pack taken off the catalogue since stays bought.
    auto before = credited.find(receipt.TransactionID);
    // The same id with another payload is not skipped: it goes through all the checks, and if it
    // passes them CreditAll reports the clash.
    if (before != credited.end() && before->second.payloadHash == hash) {
      // Uses the value stored with the credit, so a later change to the catalogue does not take
      // the removal away.
      removesAds = removesAds || before->second.removesAds;
      continue;
    }
    auto read = ReadOrder(receipt, catalogue_);
    if (auto* refused = std::get_if<Refused>(&read)) return refuse(receipt.TransactionID, *refused);
    const Order& order = std::get<Order>(read);
    removesAds = removesAds || order.product->removesAds;
    // Read at most once a check; an upload whose receipts are all credited never needs the keys.
    if (!keys) keys = ledger_.Keys(accountId);
    if (!SignedByOneOf(order, *keys)) {
      return refuse(receipt.TransactionID, {{403, "A purchase receipt is not signed by a device of this account"},
                                            "no key of the account signed it"});
    }
    credits.push_back({receipt.TransactionID, order.productId, order.product->removesAds, std::move(hash)});
  }
  // Tested after the loop, as any one receipt may grant it, and before CreditAll, so that this
  // refusal credits nothing.
  if (record.can_skip_ads && !removesAds) {
    Log::Info("an upload was refused: it removes ads without a receipt for it");
    return ReceiptRefusal{422, "The record removes ads without a receipt for it"};
  }
  // Has the last word, because another upload may have credited a receipt since Credited was read.
  if (auto clash = ledger_.CreditAll(accountId, credits, now)) {
    Refused refused = clash->otherAccount ? Refused{{409, "A purchase receipt was credited to another account"},
                                                    "another account holds it"}
                                          : Refused{{409, "A purchase receipt differs from the one credited"},
                                                    "it was credited with another payload"};
    return refuse(clash->transactionId, refused);
  }
  // Logged only after the ledger has committed them all.
  for (const auto& credit : credits) Log::Info(fmt::format("receipt {} credited", LoggedId(credit.transactionId)));
  return std::nullopt;
}

}  // namespace driftline::server
