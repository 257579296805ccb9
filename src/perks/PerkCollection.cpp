#include "perks/PerkCollection.h"

namespace driftline {

void PerkCollection::Init() {
  IModelCollection<PerkModel>::Init();
  adsPerks.clear();
  gemPerks.clear();
  for (const PerkModel& perk : array) {
    if (perk.isAdsPerk) {
      adsPerks.push_back(perk.id);
    } else if (perk.gemCost > 0) {
      gemPerks.push_back(perk.id);
    }
  }
}

const PerkContent* PerkCollection::Content(int64_t id) const {
  auto found = content.find(id);
  return found == content.end() ? nullptr : &found->second;
}

}  // namespace driftline
