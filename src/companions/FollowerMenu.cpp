/*
 * Fills the follower screen with pooled rows, kept in a map by model id. Init, OpenMenu and
 * UpdateLocalization all go through InitAlpacaItems, which refreshes a row already in the map and
 * asks the pool only for ids not there yet, so repeated calls add no second row. Init empties the
 * map and hides the template before the first rows are taken.
 */
#include "companions/FollowerMenu.h"

#include "companions/FollowerCollection.h"
#include "companions/FollowerItem.h"
#include "engine/scene/GameObject.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/Require.h"
#include "screens/LocaleText.h"

namespace driftline {

FollowerMenu::FollowerMenu(const References& required)
    : dynamicPoolSO(required.dynamicPoolSO),
      followerCollection(required.followerCollection),
      followerItemTemplate(required.followerItemTemplate),
      followerItemTemplateHolder(required.followerItemTemplateHolder) {
  DRIFTLINE_REQUIRE(dynamicPoolSO != nullptr, "FollowerMenu needs dynamicPoolSO");
  DRIFTLINE_REQUIRE(followerCollection != nullptr, "FollowerMenu needs followerCollection");
  DRIFTLINE_REQUIRE(followerItemTemplate != nullptr, "FollowerMenu needs followerItemTemplate");
  DRIFTLINE_REQUIRE(followerItemTemplateHolder != nullptr, "FollowerMenu needs followerItemTemplateHolder");
}

void FollowerMenu::Init() {
  Menu::Init();
  followerItems_.clear();
  followerItemTemplate->gameObject().SetActive(false);
  InitAlpacaItems();
}

void FollowerMenu::OpenMenu() {
  Menu::OpenMenu();
  InitAlpacaItems();
}

void FollowerMenu::UpdateLocalization() {
  // Rows come first, so that one created by this very call also gets its texts updated below.
  InitAlpacaItems();
  for (const auto& [id, item] : followerItems_) {
    for (LocaleText* text : item->gameObject().GetComponentsInChildren<LocaleText>(true)) text->UpdateLocalization();
  }
}

void FollowerMenu::InitAlpacaItems() {
  for (const FollowerModel& model : followerCollection->Array()) {
    auto found = followerItems_.find(model.id);
    // A model whose id came up earlier in the same pass lands here too and gets no row of its own.
    if (found != followerItems_.end()) {
      found->second->Refresh();
      continue;
    }
    FollowerItem* item = dynamicPoolSO->GetObjectFromPool(*followerItemTemplate, followerItemTemplateHolder,
                                                          ROW_POOL_LIMIT);
    // Moving each new row to the end keeps new rows in catalogue order, whatever place the pooled
    // object had under the holder.
    item->transform().SetAsLastSibling();
    followerItems_.emplace(model.id, item);
    item->Init(model);
  }
}

}  // namespace driftline
