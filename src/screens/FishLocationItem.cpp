/*
 * Labels a location tab, dims it when another is chosen, and raises an event with its location
 * when clicked. The tab does not change its own look on a click.
 */
#include "screens/FishLocationItem.h"

#include "core/FishLocation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"

namespace driftline {

void FishLocationItem::UpdateText() {
  if (text == nullptr) return;
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  const std::string_view key = fishLocation == ALL_LOCATIONS
                                   ? std::string_view("All")
                                   : FishLocationName(static_cast<FishLocation>(fishLocation));
  const std::string& shown = service->GetTextByKey(key);
  // The encyclopedia calls this on each of its refreshes, so an unchanged label is not set again.
  if (text->text() != shown) text->SetText(std::string_view(shown));
}

void FishLocationItem::UpdateTextOpacity(bool onThisLocation) {
  if (text != nullptr) text->color.a = onThisLocation ? 1.0f : OTHER_TAB_OPACITY;
}

void FishLocationItem::SwitchToThisLocation() {
  if (SwitchLocationCategoryEvent != nullptr) SwitchLocationCategoryEvent->Raise(fishLocation);
}

// The event channel is not remapped, so clones raise the same one.
void FishLocationItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(text);
  map.Remap(button);
}

}  // namespace driftline
