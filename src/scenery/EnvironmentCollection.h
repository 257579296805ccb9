#pragma once
#include <map>
#include <vector>

#include "core/FishLocation.h"
#include "core/TimeOfDay.h"
#include "primitives/StringVariable.h"

namespace driftline {

class Backdrop;

// The catalogue of environments: one per fishing location and time of day, each with its
// background picture and the kinds of drifting scenery laid over it. Set when the scene is
// composed, indexed once by Init, only read afterwards.
class EnvironmentCollection {
 public:
  enum class BackdropType : int { Cloud = 0, Wave = 1 };

  // One kind of scenery in one environment. Distances and heights are world units.
  struct BackdropClass {
    std::vector<const Backdrop*> backdropTypeTemplates;  // not owned
    BackdropType backdropType = BackdropType::Cloud;
    float backdropDistance = 0;  // the basic gap between consecutive pieces
    float distanceSpread = 0;  // the gap varies by up to this much either way
    float randomMinHeight = 0;
    float randomMaxHeight = 0;
  };

  struct Environment {
    FishLocation fishLocation = FishLocation::PacificOcean;
    TimeOfDay timeOfDay = TimeOfDay::Day;
    const StringVariable* backgroundID = nullptr;  // not owned
    std::vector<BackdropClass> backdrops;
    // Built by Init: the first entry of a kind wins.
    std::map<BackdropType, BackdropClass> backdropMap;

    // The kind's scenery, nullptr when this environment has none of it.
    const BackdropClass* Backdrops(BackdropType type) const;
  };

  std::vector<Environment> environments;
  // Built by Init; the pointers point into environments, which must not change afterwards.
  std::map<FishLocation, std::map<TimeOfDay, const Environment*>> environmentMap;

  // Builds both lookup levels; the first environment listed for a combination wins.
  void Init();
  // The environment of a combination; nullptr (logged as an error: every reachable
  // combination must have one) when there is none.
  const Environment* Find(FishLocation location, TimeOfDay timeOfDay) const;
};

}  // namespace driftline
