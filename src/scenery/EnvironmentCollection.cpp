/*
 * Builds and answers the lookup from location and time of day to an environment, and from a
 * scenery kind to its settings. Init must run before either lookup can find anything, and again if
 * the list changes.
 */
#include "scenery/EnvironmentCollection.h"

#include <fmt/format.h>

#include "engine/runtime/Log.h"

namespace driftline {

const EnvironmentCollection::BackdropClass* EnvironmentCollection::Environment::Backdrops(BackdropType type) const {
  auto found = backdropMap.find(type);
  return found != backdropMap.end() ? &found->second : nullptr;
}

void EnvironmentCollection::Init() {
  environmentMap.clear();
  for (Environment& environment : environments) {
    // emplace leaves an existing key alone, which is how the first listed entry wins. The stored
    // address goes stale if environments reallocates.
    environmentMap[environment.fishLocation].emplace(environment.timeOfDay, &environment);
    environment.backdropMap.clear();
    for (const BackdropClass& backdrop : environment.backdrops)
      environment.backdropMap.emplace(backdrop.backdropType, backdrop);
  }
}

const EnvironmentCollection::Environment* EnvironmentCollection::Find(FishLocation location,
                                                                      TimeOfDay timeOfDay) const {
  auto byLocation = environmentMap.find(location);
  if (byLocation != environmentMap.end()) {
    auto found = byLocation->second.find(timeOfDay);
    if (found != byLocation->second.end()) return found->second;
  }
  engine::Log::Error(
      fmt::format("No environment for {0} at {1}", FishLocationName(location), TimeOfDayName(timeOfDay)));
  return nullptr;
}

}  // namespace driftline
