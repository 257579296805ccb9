#pragma once
#include <cstdint>

#include "framework/Menu.h"

namespace driftline {

class IapCollection;
class IapManager;
class PurchaseButton;

// Opened with the gems a perk lacks: offers the first pack that covers them (the last pack
// when none does) beside a fixed best-value pack.
class NotEnoughGemMenu : public engine::ComponentOf<NotEnoughGemMenu, Menu> {
 public:
  const IapCollection* iapCollection = nullptr;
  const IapManager* iapManager = nullptr;
  PurchaseButton* justEnoughPurchaseButton = nullptr;
  PurchaseButton* bestValuePurchaseButton = nullptr;
  std::int64_t requiredGem = 0;

  using Menu::OpenMenu;
  void OpenMenu(std::int64_t data) override;
  void InitPurchaseButtons();
};

}  // namespace driftline
