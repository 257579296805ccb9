#include "core/NewFishDiscoverySO.h"

namespace driftline {

void NewFishDiscoverySO::NewFishSpeciesFound(std::int64_t fishID) {
  newFishSpeciesFoundIDList.push_back(fishID);
  if (newFishSpeciesFoundIDList.size() == 1) OpenDiscoveryMenu();
}

std::int64_t NewFishDiscoverySO::PeekNewFishSpeciesFoundIDList() const {
  return newFishSpeciesFoundIDList.empty() ? 0 : newFishSpeciesFoundIDList.front();
}

void NewFishDiscoverySO::NewFishSpeciesShown() {
  if (newFishSpeciesFoundIDList.empty()) return;
  newFishSpeciesFoundIDList.pop_front();
  if (!newFishSpeciesFoundIDList.empty()) OpenDiscoveryMenu();
}

void NewFishDiscoverySO::OpenDiscoveryMenu() {
  if (openMenuEvent != nullptr && fishDiscoveryMenuID != nullptr) openMenuEvent->Raise(fishDiscoveryMenuID->Value);
}

}  // namespace driftline
