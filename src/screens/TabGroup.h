#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace driftline {

class TabButton;

// A row of tabs of which exactly the clicked one is active. Tabs register themselves when
// they start; until the first click every tab stays as the scene was composed.
class TabGroup : public engine::ComponentOf<TabGroup> {
 public:
  // In the order they registered.
  std::vector<TabButton*> tabButtons;

  // Appends the tab; a tab already in the group stays where it is.
  void AddTabButton(TabButton* tabButton);
  // A tab that goes away leaves the group.
  void RemoveTabButton(TabButton* tabButton);
  // The clicked tab becomes active, every other one inactive, in registration order.
  void OnTabClick(TabButton* tabButton);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;
};

}  // namespace driftline
