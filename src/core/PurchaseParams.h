#pragma once
#include <string>

namespace driftline {

// The store's receipt of one completed purchase; keys keep the store's capitals.
struct PurchaseParams {
  std::string Store;
  std::string TransactionID;
  std::string Payload;
};

}  // namespace driftline
