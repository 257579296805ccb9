#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "primitives/GameEvent.h"

namespace driftline {

class PerkCollection;
class PlayerPrefSO;
struct PerkModel;

// Keeps the profile's combined multipliers as the effect of the running timed perks: when a
// perk starts or ends (checked every frame) every combined value is rebuilt from the perks
// still running, in id order, so nothing of an ended perk stays behind in the rounding.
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

 protected:
  void Update() override;

 private:
  void RecomputeCombinedValues();
  void ApplyPerkEffects(const PerkModel& model);

  std::vector<int64_t> expired_;  // kept between frames so the expiry check does not allocate
};

}  // namespace driftline
