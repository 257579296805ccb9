/*
 * Shows one species as a row whose look depends on whether the player has a record of it. Init
 * binds the model and lays out the stars, Refresh switches the button, background, picture and
 * stars between caught and uncaught, and OnClick raises the event that asks for the species' card.
 */
#include "screens/FishItem.h"

#include "core/FishModel.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/StringVariable.h"
#include "screens/FishStarItem.h"

namespace driftline {

void FishItem::Init(const FishModel& model) {
  fishModel = &model;
  if (fishImage != nullptr) fishImage->sprite = model.fishSprite;
  if (starImage != nullptr) {
    starImage->gameObject().SetActive(false);
    starImages = {starImage};
  }
  // The stars must be in place first, since Refresh fills or empties each one in the list.
  SetStars();
  Refresh();
}

// Rarity r shows r + 1 stars.
void FishItem::SetStars() {
  if (fishModel == nullptr || starImage == nullptr) return;
  // A row bound to a less rare species would otherwise keep its extra stars.
  for (FishStarItem* star : starImages) star->gameObject().SetActive(false);
  const auto shown = static_cast<size_t>(fishModel->rarity) + 1;
  for (size_t i = 0; i < shown; ++i) {
    if (i >= starImages.size()) {
      FishStarItem* star = dynamicPoolSO->GetObjectFromPool(*starImage, starImageHolder, STAR_POOL_LIMIT);
      star->transform().SetAsLastSibling();
      starImages.push_back(star);
    }
    starImages[i]->gameObject().SetActive(true);
  }
}

bool FishItem::IsCaught() const {
  return fishModel != nullptr && playerPrefSO->userModel.GetFish(fishModel->id) != nullptr;
}

void FishItem::Refresh() {
  const bool caught = IsCaught();
  if (button != nullptr) button->SetInteractable(caught);
  if (bgImage != nullptr) bgImage->sprite = caught ? hasFishBg : noFishBg;
  if (fishImage != nullptr) {
    // The condition groups as (caught or no noFishSprite), so an uncaught species without that
    // sprite keeps its own picture, tinted below.
    fishImage->sprite = caught || noFishSprite == nullptr ? fishModel->fishSprite : noFishSprite;
    fishImage->color = caught ? engine::Color::White() : silhouetteColor;
  }
  for (FishStarItem* star : starImages) star->ShowStar(caught);
}

// Does not test for a catch itself; Refresh keeps the button of an uncaught row from being
// clicked.
void FishItem::OnClick() {
  if (fishModel == nullptr || openAnotherMenuWithData == nullptr || fishInfoMenuID == nullptr) return;
  openAnotherMenuWithData->Raise(fishInfoMenuID->Value, fishModel->id);
}

// Lists the pointers to the row's own parts, which a clone must not share with its template.
// Services, sprites and the event channel are left as they are.
void FishItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(button);
  map.Remap(bgImage);
  map.Remap(fishImage);
  map.Remap(starImage);
  map.Remap(starImageHolder);
  map.Remap(starImages);
}

}  // namespace driftline
