#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/FishLocation.h"
#include "core/TimeOfDay.h"
#include "game/ContentLoader.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline {

// The authored environments, as read from environments.json; the scene turns them into
// background pictures, piece templates and the EnvironmentCollection.
struct BackdropPieceContent {
  std::string spriteFile;
  float movingRate = 0;  // world units per frame, toward higher x
};

struct BackdropContent {
  EnvironmentCollection::BackdropType backdropType = EnvironmentCollection::BackdropType::Cloud;
  std::vector<BackdropPieceContent> templates;
  float backdropDistance = 0;
  float distanceSpread = 0;
  float randomMinHeight = 0;
  float randomMaxHeight = 0;
};

struct EnvironmentContent {
  FishLocation fishLocation = FishLocation::PacificOcean;
  TimeOfDay timeOfDay = TimeOfDay::Day;
  std::string backgroundFile;  // under sprites/; also the picture's identifier
  std::vector<BackdropContent> backdrops;
};

// environments.json: {"environments": [{"fish_location", "time_of_day", "background",
//   "backdrops": [{"backdrop_type" ("Cloud" or "Wave"), "templates": [{"sprite",
//   "moving_rate"}, …], "backdrop_distance", "distance_spread", "random_min_height",
//   "random_max_height"}, …]}, …]}
// An environment or a kind of scenery with a bad field is left out. The row of a conveyor
// grows toward lower x, so a piece must drift toward higher x (moving_rate above 0) and a
// gap must stay above 0 (distance_spread below backdrop_distance): otherwise pieces would be
// laid every frame and recycled while still in view. A combination of location and time of
// day without an environment is reported; one listed twice is reported and the first wins.
ContentLoadReport LoadEnvironmentContent(const std::filesystem::path& path, std::vector<EnvironmentContent>& out);

std::filesystem::path EnvironmentCataloguePath(const std::filesystem::path& assetRoot);

}  // namespace driftline
