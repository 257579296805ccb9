#include "screens/TabGroup.h"

#include <algorithm>

#include "screens/TabButton.h"

namespace driftline {

void TabGroup::AddTabButton(TabButton* tabButton) {
  if (tabButton == nullptr) return;
  if (std::find(tabButtons.begin(), tabButtons.end(), tabButton) != tabButtons.end()) return;
  tabButtons.push_back(tabButton);
}

void TabGroup::RemoveTabButton(TabButton* tabButton) { std::erase(tabButtons, tabButton); }

void TabGroup::OnTabClick(TabButton* tabButton) {
  // By index: a panel switched on or off may add or remove tabs of this group.
  for (std::size_t i = 0; i < tabButtons.size(); ++i) tabButtons[i]->SetTabActive(tabButtons[i] == tabButton);
}

void TabGroup::RemapReferences(const engine::CloneMap& map) { map.Remap(tabButtons); }

void TabGroup::OnDestroy() {
  // Tabs that outlive the group must not reach back into it.
  for (TabButton* tab : tabButtons) {
    if (tab->tabGroup == this) tab->tabGroup = nullptr;
  }
  tabButtons.clear();
}

}  // namespace driftline
