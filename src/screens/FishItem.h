#pragma once
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Transform;
}  // namespace engine

namespace driftline {

class DynamicPoolSO;
class FishStarItem;
class PlayerPrefSO;
class StringVariable;
struct FishModel;

// One species of the encyclopedia: its picture and stars when caught, a silhouette and empty
// stars until then. A caught species opens its card.
class FishItem : public engine::ComponentOf<FishItem> {
 public:
  static constexpr int STAR_POOL_LIMIT = 100;

  PlayerPrefSO* playerPrefSO = nullptr;
  DynamicPoolSO* dynamicPoolSO = nullptr;
  const StringVariable* fishInfoMenuID = nullptr;
  engine::Button* button = nullptr;
  engine::Image* bgImage = nullptr;
  engine::Image* fishImage = nullptr;
  StringLongGameEvent* openAnotherMenuWithData = nullptr;
  const engine::Sprite* hasFishBg = nullptr;
  const engine::Sprite* noFishBg = nullptr;
  // Unset: an uncaught species shows its own picture in silhouetteColor.
  const engine::Sprite* noFishSprite = nullptr;
  engine::Color silhouetteColor{0.09f, 0.16f, 0.26f, 0.85f};
  FishStarItem* starImage = nullptr;  // the template, kept hidden
  engine::Transform* starImageHolder = nullptr;
  std::vector<FishStarItem*> starImages;
  const FishModel* fishModel = nullptr;

  void Init(const FishModel& model);
  void SetStars();
  void Refresh();
  void OnClick();
  bool IsCaught() const;
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace driftline
