#include "perks/PerksManager.h"

#include <fmt/format.h>

#include "core/PerkModel.h"
#include "core/PlayerPrefSO.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "perks/PerkCollection.h"

namespace driftline {

void PerksManager::Init() {
  const engine::DateTime now = engine::Clock::Current().Now();
  for (const auto& [perkID, entry] : playerPrefSO->userModel.UserPerks()) {
    if (now < entry.endTime) AddPerk(perkID);
  }
}

void PerksManager::AddPerk(int64_t perkID) {
  const PerkModel* model = perkCollection != nullptr ? perkCollection->Get(perkID) : nullptr;
  if (model == nullptr) {
    engine::Log::Warning(fmt::format("Perk {0} is not in the catalogue", perkID));
    return;
  }
  if (!playerPrefSO->activePerks.contains(perkID) && model->duration > 0) {
    playerPrefSO->activePerks.insert(perkID);
    RecomputeCombinedValues();
  }
  if (updatePerkEvent != nullptr) updatePerkEvent->Raise();
}

void PerksManager::ApplyPerkEffects(const PerkModel& model) {
  PlayerPrefSO& p = *playerPrefSO;
  if (model.alpacaAttackMultiplier > 0) p.combinedAlpacaAttackMultiplier *= model.alpacaAttackMultiplier;
  if (model.followerAttackMultiplier > 0) p.combinedFollowerAttackMultiplier *= model.followerAttackMultiplier;
  if (model.goldMultiplier > 0) p.combinedGoldMultiplier *= model.goldMultiplier;
  if (model.alpacaAttacksPerSecond > 0) p.combinedAttacksPerSecond += model.alpacaAttacksPerSecond;
  if (model.idleGoldMultiplier > 0) p.combinedIdleGoldMultiplier *= model.idleGoldMultiplier;
  if (model.bossFishesNoPullBack) p.bossFishesNoPullBackPerk = true;
  if (model.rareCatchChanceMultiplier > 0) p.combinedRareCatchChanceMultiplier *= model.rareCatchChanceMultiplier;
}

// Single-precision totals taken apart perk by perk drift (0.1 + 0.2 - 0.1 - 0.2 is not 0);
// built up again from neutral they come out exact.
void PerksManager::RecomputeCombinedValues() {
  playerPrefSO->ResetCombinedPerkValues();
  for (int64_t perkID : playerPrefSO->activePerks) {
    if (const PerkModel* model = perkCollection->Get(perkID)) ApplyPerkEffects(*model);
  }
}

void PerksManager::Update() {
  if (playerPrefSO == nullptr || perkCollection == nullptr || playerPrefSO->activePerks.empty()) return;
  const engine::DateTime now = engine::Clock::Current().Now();
  expired_.clear();
  for (int64_t perkID : playerPrefSO->activePerks) {
    const UserPerkModel* entry = playerPrefSO->userModel.GetPerk(perkID);
    // A record without the entry (replaced meanwhile) has nothing left running.
    if (entry != nullptr && now < entry->endTime) continue;
    expired_.push_back(perkID);
  }
  if (expired_.empty()) return;
  for (auto id = expired_.rbegin(); id != expired_.rend(); ++id) playerPrefSO->activePerks.erase(*id);
  RecomputeCombinedValues();
  if (updatePerkEvent != nullptr) updatePerkEvent->Raise();
}

}  // namespace driftline
