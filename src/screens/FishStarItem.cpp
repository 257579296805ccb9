/*
 * Switches the filled star on or off and leaves the rest of the star alone.
 */
#include "screens/FishStarItem.h"

#include "engine/scene/GameObject.h"

namespace driftline {

void FishStarItem::ShowStar(bool isActive) {
  if (starActiveSprite != nullptr) starActiveSprite->SetActive(isActive);
}

void FishStarItem::RemapReferences(const engine::CloneMap& map) { map.Remap(starActiveSprite); }

}  // namespace driftline
