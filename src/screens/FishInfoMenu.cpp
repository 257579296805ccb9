/*
 * Fills the card of one species by joining its catalogue model with the player's own catch record.
 * Init puts the template star at the head of starList, OpenMenu looks up both records and writes
 * the labels, and ShowStars takes further stars from the pool as needed. Composed texts are built
 * one at a time in the shared buffer_.
 */
#include "screens/FishInfoMenu.h"

#include <fmt/format.h>

#include <iterator>

#include "core/FishCollection.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"
#include "screens/GeneralNumber.h"

namespace driftline {

FishInfoMenu::FishInfoMenu(const References& required)
    : dynamicPoolSO(required.dynamicPoolSO),
      playerPrefSO(required.playerPrefSO),
      fishCollection(required.fishCollection) {
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "FishInfoMenu needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "FishInfoMenu needs playerPrefSO");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "FishInfoMenu needs fishCollection");
}

void FishInfoMenu::Init() {
  Menu::Init();
  starList.clear();
  if (starTemplate != nullptr) starList.push_back(starTemplate);
}

const std::string& FishInfoMenu::Localized(std::string_view key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  return service->GetTextByKey(key);
}

void FishInfoMenu::SetText(engine::Text* label, const std::string& text) {
  if (label != nullptr) label->SetText(std::string_view(text));
}

void FishInfoMenu::OpenMenu(std::int64_t fishID) {
  Menu::OpenMenu();
  // Stored before the lookups, so a language change repeats the species last asked for.
  shownFishID_ = fishID;
  const FishModel* model = fishCollection->Get(fishID);
  const UserFishModel* entry = playerPrefSO->userModel.GetFish(fishID);
  // The card opens from a caught species' row; anything else shows no species.
  if (model == nullptr || entry == nullptr) return;
  SetText(titleText, Localized(model->fishName));
  // Assigning "+" also drops what the last label left in buffer_.
  buffer_ = "+";
  AppendGeneralNumber(buffer_, fishCollection->rarityDps[static_cast<size_t>(model->rarity)]);
  buffer_ += " Dps";
  SetText(dpsText, buffer_);
  if (fishSprite != nullptr) fishSprite->sprite = model->fishSprite;
  buffer_.clear();
  fmt::format_to(std::back_inserter(buffer_), "{0}:", Localized("Location"));
  SetText(locationTitleText, buffer_);
  SetText(fishLocationText, Localized(FishLocationName(model->fishLocation)));
  // Any time of day other than Night gets the sun.
  if (dayImage != nullptr) dayImage->sprite = model->timeOfDay == TimeOfDay::Night ? moonSprite : sunSprite;
  ShowStars(static_cast<int>(model->rarity));
  buffer_.clear();
  fmt::format_to(std::back_inserter(buffer_), "{0}: {1}", Localized("Caught"), entry->number_collected);
  SetText(caughtText, buffer_);
  // Writes one title and its value, clearing buffer_ before each. A length of 1.37 becomes 1.37
  // with the localized unit right behind it.
  auto length = [this](engine::Text* title, const char* key, engine::Text* value, float metres) {
    buffer_.clear();
    fmt::format_to(std::back_inserter(buffer_), "{0}:", Localized(key));
    SetText(title, buffer_);
    buffer_.clear();
    AppendGeneralNumber(buffer_, metres);
    buffer_ += Localized("m");
    SetText(value, buffer_);
  };
  length(smallestTitleText, "Smallest", smallestFishText, entry->smallest_fish_collected);
  length(largestTitleText, "Largest", largestFishText, entry->largest_fish_collected);
}

void FishInfoMenu::ShowStars(int rarity) {
  if (starTemplate == nullptr) return;
  // Runs until both the rarity and the list are used up, so stars left from a rarer species are
  // hidden. Rarity 2 with one star in the list takes two from the pool and shows three; rarity 0
  // after that keeps the first and hides the other two.
  for (size_t i = 0; static_cast<int>(i) <= rarity || i < starList.size(); ++i) {
    if (i >= starList.size()) {
      starList.push_back(dynamicPoolSO->GetObjectFromPool(*starTemplate, starTemplateHolder, STAR_POOL_LIMIT));
      starList.back()->transform().SetAsLastSibling();
    }
    starList[i]->gameObject().SetActive(static_cast<int>(i) <= rarity);
  }
}

void FishInfoMenu::UpdateLocalization() {
  // A hidden card is left alone, because OpenMenu would open it again.
  if (gameObject().activeSelf() && shownFishID_ != 0) OpenMenu(shownFishID_);
}

}  // namespace driftline
