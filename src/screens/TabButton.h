#pragma once
#include <optional>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace driftline {

class TabGroup;

// One tab of a TabGroup: while active it shows its active picture and its panels; while
// inactive its inactive picture (or, without one, its picture nearly invisible) and no
// panels. The text "materials" are the colours of the tab's label.
class TabButton : public engine::ComponentOf<TabButton> {
 public:
  // How faint a tab without an inactive picture gets: nearly invisible, never fully gone.
  static constexpr float DIMMED_ALPHA = 0.01f;

  TabGroup* tabGroup = nullptr;
  std::vector<engine::GameObject*> tabPanels;
  engine::Text* buttonText = nullptr;  // optional
  // The tab's own picture, found when it starts.
  engine::Image* image = nullptr;
  const engine::Sprite* inactiveSprite = nullptr;  // optional
  const engine::Sprite* activeSprite = nullptr;
  std::optional<engine::Color> inactiveTextMaterial;
  std::optional<engine::Color> activeTextMaterial;

  // The tab's click.
  void OnTabClick();
  void SetTabActive(bool isActive);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace driftline
