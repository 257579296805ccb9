/*
 * Builds and runs one perk countdown. CreateTemplate wires up the object tree, RemapReferences
 * points a clone at its own children, and Init ties the item to a perk. Refresh stores the end
 * time, and Update then repeats it each frame until the time has run out. The item only ever
 * switches itself off here; showing it again is up to its user.
 */
#include "perks/ActivePerksItem.h"

#include "core/PerkModel.h"
#include "primitives/GameUtil.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "primitives/GameUtil.h"

namespace driftline {

ActivePerksItem* ActivePerksItem::CreateTemplate(engine::Scene& scene, engine::Transform* parent) {
  engine::GameObject* root = scene.CreateGameObject("ActivePerksItem", parent);
  root->AddComponent<engine::RectTransform>()->SetSize({ITEM_WIDTH, ITEM_HEIGHT});

  engine::GameObject* iconObject = scene.CreateGameObject("Icon", &root->transform());
  iconObject->AddComponent<engine::RectTransform>()->Pin({0.5f, 1}, {0.5f, 1}, {ICON_SIZE, ICON_SIZE});
  auto* icon = iconObject->AddComponent<engine::Image>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;

  engine::GameObject* labelObject = scene.CreateGameObject("Duration", &root->transform());
  // The label gets the height the icon leaves: 200 - 140 = 60 units.
  labelObject->AddComponent<engine::RectTransform>()->Pin({0.5f, 0}, {0.5f, 0}, {ITEM_WIDTH, ITEM_HEIGHT - ICON_SIZE});
  auto* label = labelObject->AddComponent<engine::Text>();
  label->fontSize = LABEL_FONT_SIZE;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->wrap = false;

  auto* item = root->AddComponent<ActivePerksItem>();
  item->activeIcon = icon;
  item->durationText = label;
  return item;
}

void ActivePerksItem::Init(const PerkModel& model) {
  // Only the address is kept, so the model must outlive the item.
  perkModel = &model;
  if (activeIcon != nullptr) activeIcon->sprite = model.activeIcon;
}

void ActivePerksItem::Refresh(engine::DateTime end) {
  endTime = end;
  const int seconds = GameUtil::TruncateSeconds((endTime - engine::Clock::Current().Now()).TotalSeconds());
  // Zero is still shown; hiding starts at -1.
  if (seconds < 0) {
    gameObject().SetActive(false);
    return;
  }
  // shownSeconds_ starts at -1, a value that cannot get this far, so the first refresh always
  // writes the label.
  if (durationText != nullptr && seconds != shownSeconds_) {
    durationText->SetText(GameUtil::ConvertToHMS(seconds, false));
    shownSeconds_ = seconds;
  }
}

void ActivePerksItem::Update() {
  // Zero ticks mean no end time was given, so an unused item hides itself.
  if (endTime.Ticks() != 0) {
    Refresh(endTime);
  } else {
    gameObject().SetActive(false);
  }
}

void ActivePerksItem::RemapReferences(const engine::CloneMap& map) {
  // Without this a clone would go on writing to the template's icon and label. perkModel lies
  // outside the cloned tree and is left alone.
  map.Remap(activeIcon);
  map.Remap(durationText);
}

}  // namespace driftline
