#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConnectionPool.h"

namespace driftline::server {

// The receipt keys each account registered (one per installation) and every TransactionID
// credited, each to one account. Tables made by Storage::CreateSchema.
class ReceiptLedger {
 public:
  // Installations of one account whose receipts it accepts.
  static constexpr int64_t MOST_KEYS = 64;

  enum class KeyResult { Added, Known, TooMany };

  struct Credit {
    std::string transactionId;
    std::string productId;
    bool removesAds = false;
    std::string payloadHash;
  };
  struct Held {
    std::string payloadHash;
    std::string productId;
    bool removesAds = false;  // as the catalogue had it then
    bool operator==(const Held&) const = default;
  };
  struct Clash {
    std::string transactionId;
    bool otherAccount = false;  // else this account holds it with another payload
  };

  explicit ReceiptLedger(ConnectionPool& pool) : pool_(pool) {}

  KeyResult AddKey(int64_t accountId, std::string_view publicKey, int64_t now);
  std::vector<std::string> Keys(int64_t accountId);
  // What the account was credited, by TransactionID.
  std::map<std::string, Held> Credited(int64_t accountId);
  // Every credit or none, as one transaction: the first receipt that another account holds,
  // or that this one holds with another payload, stops it.
  std::optional<Clash> CreditAll(int64_t accountId, const std::vector<Credit>& credits, int64_t now);

 private:
  ConnectionPool& pool_;
};

}  // namespace driftline::server
