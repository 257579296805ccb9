#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "primitives/GameEvent.h"

namespace driftline {

class PerkCollection;
class PlayerPrefSO;
struct PerkModel;

// Applies the effects of running timed perks to the profile's combined multipliers when
// they start and reverts them when they end (checked every frame).
class PerksManager : public engine::ComponentOf<PerksManager> {
 public:
  const PerkCollection* perkCollection = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  GameEvent* updatePerkEvent = nullptr;  // the running perks changed

  // Restores the perks whose end time in the record lies ahead. Runs once the profile has
  // loaded the record; the combined values start from neutral.
  void Init();
  // A perk was activated (the record already holds its new end time). A perk that is
  // already running counts once; instant perks never run. An id the catalogue does not
  // know is logged and changes nothing.
  void AddPerk(int64_t perkID);

  // The undo of AddPerk for one running perk (used by the expiry).
  void RemovePerkEffects(const PerkModel& model);

 protected:
  void Update() override;

 private:
  void ApplyPerkEffects(const PerkModel& model);

  std::vector<int64_t> expired_;  // kept between frames so the expiry check does not allocate
};

}  // namespace driftline
