#pragma once
#include <cstdint>
#include <deque>

#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace driftline {

// The queue of species caught for the first time, shown one at a time by the discovery
// dialog. The first id queued opens the dialog; closing it shows the next one.
class NewFishDiscoverySO {
 public:
  const StringVariable* fishDiscoveryMenuID = nullptr;
  StringGameEvent* openMenuEvent = nullptr;

  void ResetState() { newFishSpeciesFoundIdList_ = {}; }
  void NewFishSpeciesFound(std::int64_t fishID);
  // The species at the head of the queue; 0 when nothing waits.
  std::int64_t PeekNewFishSpeciesFoundIDList() const;
  // The head was shown: drop it and open the dialog again for the next one, if any.
  void NewFishSpeciesShown();

  const std::deque<std::int64_t>& Pending() const { return newFishSpeciesFoundIdList_; }

 private:
  void OpenDiscoveryMenu();

  std::deque<std::int64_t> newFishSpeciesFoundIdList_;
};

}  // namespace driftline
