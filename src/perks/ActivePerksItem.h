#pragma once
#include <cstdint>

#include "engine/runtime/DateTime.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace driftline {

struct PerkModel;

// One countdown icon in the HUD's row of running gem perks: the perk's picture over the time
// left, counting down in whole seconds; it hides itself one second after the end.
class ActivePerksItem : public engine::ComponentOf<ActivePerksItem> {
 public:
  // Canvas units of one item in the row.
  static constexpr float ITEM_WIDTH = 150;
  static constexpr float ITEM_HEIGHT = 200;
  static constexpr float ICON_SIZE = 140;
  static constexpr float LABEL_FONT_SIZE = 40;

  const PerkModel* perkModel = nullptr;  // not owned
  engine::Image* activeIcon = nullptr;
  engine::Text* durationText = nullptr;
  engine::DateTime endTime;  // local; the zero date-time while none was given

  // The item's object with its picture and label, as a template for the HUD's pool: a
  // RectTransform of ITEM_WIDTH × ITEM_HEIGHT, the icon on top, the label below.
  static ActivePerksItem* CreateTemplate(engine::Scene& scene, engine::Transform* parent = nullptr);

  void Init(const PerkModel& model);
  // Shows the whole seconds left until endTime, or hides the item when less than zero.
  void Refresh(engine::DateTime end);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  int shownSeconds_ = -1;  // the label is only rewritten when the seconds change
};

}  // namespace driftline
