#pragma once
#include <cstdint>
#include <string>

namespace driftline {

// One gem pack: the product identifier at the store, the gems it credits, the discount
// badge (percent; 0 or less shows none) and whether it also removes ads.
struct IapModel {
  std::string id;
  std::int32_t gem = 0;
  std::int32_t discount = 0;
  bool isRemoveAds = false;
};

}  // namespace driftline
