#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/IapModel.h"

namespace driftline {

// The game's own catalogue of gem packs, in the order the shop offers them (the
// just-enough offer takes the first pack that covers a shortfall). Prices are the store's.
class IapCollection {
 public:
  std::vector<IapModel> iapModels;

  // Indexes the packs by identifier; a repeated identifier is logged and the first kept.
  void Init();
  // None for an identifier no pack has.
  const IapModel* Get(std::string_view iapID) const;

 private:
  std::map<std::string, const IapModel*, std::less<>> iapModelDict_;
};

}  // namespace driftline
