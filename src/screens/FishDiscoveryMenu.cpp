/*
 * Fills the dialog for a newly caught species from a queue of them. OpenMenu peeks at the next ID,
 * looks up its model and writes the picture, name and bonus; CloseMenu then tells the queue that
 * the species was shown. The model found at opening stays in fishModel, where EnableStars and
 * UpdateLocalization read it later.
 */
#include "screens/FishDiscoveryMenu.h"

#include "core/FishCollection.h"
#include "core/NewFishDiscoverySO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/Require.h"
#include "screens/GeneralNumber.h"

namespace driftline {

FishDiscoveryMenu::FishDiscoveryMenu(const References& required)
    : newFishDiscoverySO(required.newFishDiscoverySO), fishCollection(required.fishCollection) {
  DRIFTLINE_REQUIRE(newFishDiscoverySO != nullptr, "FishDiscoveryMenu needs newFishDiscoverySO");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "FishDiscoveryMenu needs fishCollection");
}

void FishDiscoveryMenu::OpenMenu() {
  // Stars left over from the previous species must go; the new ones appear only once EnableStars
  // is called.
  for (engine::GameObject* holder : starHolders) {
    if (holder != nullptr) holder->SetActive(false);
  }
  if (playSFXEvent != nullptr && caughtNewSpeciesAudioSO != nullptr) playSFXEvent->Raise(caughtNewSpeciesAudioSO);
  currentFishID = newFishDiscoverySO->PeekNewFishSpeciesFoundIDList();
  Menu::OpenMenu();
  fishModel = fishCollection->Get(currentFishID);
  if (fishModel == nullptr) return;  // an id the catalogue lost: the dialog shows no species
  if (fishImage != nullptr) fishImage->sprite = fishModel->fishSprite;
  ShowName();
  perksBuffer_.clear();
  perksBuffer_ += '+';
  // The bonus goes by rarity, not by species: a rarityDps entry of 1.5 is written as +1.5 DPS.
  AppendGeneralNumber(perksBuffer_, fishCollection->rarityDps[static_cast<size_t>(fishModel->rarity)]);
  perksBuffer_ += " DPS";
  if (perksText != nullptr) perksText->SetText(std::string_view(perksBuffer_));
}

void FishDiscoveryMenu::EnableStars() {
  if (fishModel == nullptr) return;
  const auto rarity = static_cast<size_t>(fishModel->rarity);
  // A rarity without a holder shows no stars.
  if (rarity < starHolders.size() && starHolders[rarity] != nullptr) starHolders[rarity]->SetActive(true);
}

void FishDiscoveryMenu::CloseMenu() {
  Menu::CloseMenu();
  // OpenMenu only peeks at the queue, so it is told here, after the menu has closed.
  newFishDiscoverySO->NewFishSpeciesShown();
}

void FishDiscoveryMenu::UpdateLocalization() {
  // Only the name is looked up by language; the picture and bonus stay as they are.
  if (fishModel != nullptr) ShowName();
}

void FishDiscoveryMenu::ShowName() {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  if (fishNameText != nullptr) fishNameText->SetText(service->GetTextByKey(fishModel->fishName));
}

}  // namespace driftline
