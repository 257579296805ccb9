#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/IModelCollection.h"
#include "core/PerkModel.h"

namespace driftline {

// What the perk catalogue file says about a perk beyond its PerkModel: the name key and the
// sprite files of its two pictures (under assets/sprites), from which the composition
// loads PerkModel::icon and activeIcon.
struct PerkContent {
  std::string nameKey;
  std::string iconFile;
  std::string activeIconFile;
};

// The perk catalogue, with the bird's ad perks and the gem shop's perks as id lists.
class PerkCollection : public IModelCollection<PerkModel> {
 public:
  // Ids of the ad perks, in catalogue order (the bird's draw).
  std::vector<int64_t> adsPerks;
  // Ids of the perks sold for gems (not ad perks, gemCost > 0), in catalogue order.
  std::vector<int64_t> gemPerks;
  // Filled by the content loader; keyed by perk id.
  std::unordered_map<int64_t, PerkContent> content;

  PerkCollection() = default;
  PerkCollection(PerkCollection&&) noexcept = default;
  PerkCollection& operator=(PerkCollection&&) noexcept = default;

  void Init() override;

  // The file's extra data for a perk, or nullptr.
  const PerkContent* Content(int64_t id) const;
};

}  // namespace driftline
