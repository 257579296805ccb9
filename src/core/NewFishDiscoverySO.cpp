/*
 * Keeps newly found species in order and asks for the discovery menu once per species: when an id
 * enters an empty queue, and again after each shown one that leaves others waiting.
 */
#include "core/NewFishDiscoverySO.h"

namespace driftline {

void NewFishDiscoverySO::NewFishSpeciesFound(std::int64_t fishID) {
  newFishSpeciesFoundIdList_.push_back(fishID);
  // A later id only joins the queue here; NewFishSpeciesShown opens the dialog for it.
  if (newFishSpeciesFoundIdList_.size() == 1) OpenDiscoveryMenu();
}

std::int64_t NewFishDiscoverySO::PeekNewFishSpeciesFoundIDList() const {
  return newFishSpeciesFoundIdList_.empty() ? 0 : newFishSpeciesFoundIdList_.front();
}

void NewFishDiscoverySO::NewFishSpeciesShown() {
  if (newFishSpeciesFoundIdList_.empty()) return;
  newFishSpeciesFoundIdList_.pop_front();
  if (!newFishSpeciesFoundIdList_.empty()) OpenDiscoveryMenu();
}

void NewFishDiscoverySO::OpenDiscoveryMenu() {
  if (openMenuEvent != nullptr && fishDiscoveryMenuID != nullptr) openMenuEvent->Raise(fishDiscoveryMenuID->Value);
}

}  // namespace driftline
