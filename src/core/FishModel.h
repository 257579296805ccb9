#pragma once
#include <string>

#include "core/FishLocation.h"
#include "core/Model.h"
#include "core/Rarity.h"
#include "core/TimeOfDay.h"

namespace engine {
class Sprite;
}

namespace driftline {

// One species of the fish catalogue (authored content).
struct FishModel : Model {
  FishLocation fishLocation = FishLocation::PacificOcean;  // where it lives
  TimeOfDay timeOfDay = TimeOfDay::Day;  // when it bites
  Rarity rarity = Rarity::Common;
  std::string fishName;  // localisation key of its name
  // Its picture: the file under assets/sprites (such as "fish/fish_sunny_minnow.svg") and
  // the sprite loaded from it, set by the composition (not owned).
  std::string fishSpriteFile;
  const engine::Sprite* fishSprite = nullptr;
  float smallestLength = 0;  // metres
  float biggestLength = 0;
};

}  // namespace driftline
