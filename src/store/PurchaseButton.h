#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "store/IapModel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace driftline {

class IapManager;
class PlayerPrefSO;

// One buy button of the shop: the pack's gems, its discount badge and remove-ads note, the
// store's price, and a click that starts the store's purchase of the pack.
class PurchaseButton : public engine::ComponentOf<PurchaseButton> {
 public:
  struct References {
    IapManager* iapManager = nullptr;
  };
  explicit PurchaseButton(const References& required);

  IapModel iapModel;
  const PlayerPrefSO* playerPrefSO = nullptr;  // the player's number style
  engine::Text* gemText = nullptr;
  engine::GameObject* noAdsText = nullptr;
  engine::Text* priceText = nullptr;
  engine::GameObject* discountBg = nullptr;
  engine::Text* discountText = nullptr;
  // Runs after every fill, for the parts of the button the scene draws from the pack (its
  // picture); a button offered different packs follows them.
  std::function<void(const IapModel&)> onFilled;

  void Init(const IapModel& model);
  // Fills the button from the pack and the store; callers run it once the store is ready.
  void Init();
  void OnClicked();

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  IapManager* const iapManager_;
};

}  // namespace driftline
