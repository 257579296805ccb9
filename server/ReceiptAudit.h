#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ProductCatalogue.h"
#include "ReceiptLedger.h"

namespace driftline {
class UserModel;
}

namespace driftline::server {

// Why an upload was refused for its receipts: the answer's status and message.
struct ReceiptRefusal {
  int status = 0;
  std::string message;
};

// The receipts of an uploaded record, checked before it is stored: each is read, signed by a
// key of the account, a completed purchase of a known pack, and credited to this account
// once. Receipts credited before with the same payload are not checked again.
class ReceiptAudit {
 public:
  static constexpr const char* PACKAGE = "driftline";

  ReceiptAudit(ReceiptLedger& ledger, const ProductCatalogue& catalogue) : ledger_(ledger), catalogue_(catalogue) {}

  // None when the record may be stored; its new receipts are then credited.
  std::optional<ReceiptRefusal> Check(int64_t accountId, const UserModel& record, int64_t now);

 private:
  ReceiptLedger& ledger_;
  const ProductCatalogue& catalogue_;
};

}  // namespace driftline::server
