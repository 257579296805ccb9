#pragma once
#include <cstdint>
#include <unordered_map>

#include "framework/Menu.h"

namespace engine {
class Transform;
}

namespace driftline {

class DynamicPoolSO;
class FollowerCollection;
class FollowerItem;

// The follower screen: one row per kind in catalogue order, from the pool; each kind shows
// once the kind before it is owned. The rows keep no watch of their own: the scene calls
// InitAlpacaItems when the gold or the followers change while the screen is open.
class FollowerMenu : public engine::ComponentOf<FollowerMenu, Menu> {
 public:
  static constexpr int ROW_POOL_LIMIT = 100;

  struct References {
    DynamicPoolSO* dynamicPoolSO = nullptr;
    const FollowerCollection* followerCollection = nullptr;
    FollowerItem* followerItemTemplate = nullptr;
    engine::Transform* followerItemTemplateHolder = nullptr;
  };
  explicit FollowerMenu(const References& required);

  DynamicPoolSO* const dynamicPoolSO;
  const FollowerCollection* const followerCollection;
  FollowerItem* const followerItemTemplate;  // kept hidden
  engine::Transform* const followerItemTemplateHolder;

  void Init() override;
  using Menu::OpenMenu;
  void OpenMenu() override;
  // The rows' texts and fonts in the language just picked.
  void UpdateLocalization() override;
  // Refreshes every row, making the missing ones.
  void InitAlpacaItems();

  const std::unordered_map<std::int64_t, FollowerItem*>& FollowerItems() const { return followerItems_; }

 private:
  std::unordered_map<std::int64_t, FollowerItem*> followerItems_;
};

}  // namespace driftline
