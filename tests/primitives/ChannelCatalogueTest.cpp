/*
 * Holds ChannelCatalogue to a written table of member names and channel kinds. ROW turns each
 * table line into two neighbouring entries, one with the written kind and the member's address,
 * one with the kind that overload resolution on KindOf finds. The test compares the entries in
 * pairs while it collects names and addresses, then lets ForEachChannel collect its own and
 * expects equal sets. A channel that the walk visits therefore needs a line in the table, and each
 * line needs a visit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "primitives/ChannelCatalogue.h"

namespace {

using namespace driftline;

// The kind of a member, as its type says.
std::string KindOf(const GameEvent&) { return "GameEvent"; }
std::string KindOf(const AudioSOGameEvent&) { return "AudioSOGameEvent"; }
std::string KindOf(const BigDoubleGameEvent&) { return "BigDoubleGameEvent"; }
std::string KindOf(const BoolGameEvent&) { return "BoolGameEvent"; }
std::string KindOf(const IntGameEvent&) { return "IntGameEvent"; }
std::string KindOf(const LongGameEvent&) { return "LongGameEvent"; }
std::string KindOf(const ParticleEffectVector3GameEvent&) { return "ParticleEffectVector3GameEvent"; }
std::string KindOf(const StringGameEvent&) { return "StringGameEvent"; }
std::string KindOf(const StringLongGameEvent&) { return "StringLongGameEvent"; }
std::string KindOf(const StringMessageMenuDataGameEvent&) { return "StringMessageMenuDataGameEvent"; }
std::string KindOf(const StringStringGameEvent&) { return "StringStringGameEvent"; }
std::string KindOf(const StringStringStringGameEvent&) { return "StringStringStringGameEvent"; }
std::string KindOf(const Vector2BoolIntGameEvent&) { return "Vector2BoolIntGameEvent"; }
// Takes types that have no overload of their own. It also wins for a class derived from one of the
// kinds above, because binding to the exact type beats a conversion to the base, so such a member
// fails its row instead of passing as its base kind.
template <class Other>
std::string KindOf(const Other&) {
  return "unexpected kind";
}

struct Row {
  std::string name;
  std::string kind;
  // Serves only as an identity and is never read through; null in the second entry of a pair.
  const void* channel;
};

// Expands to two initialisers and needs a local variable called catalogue. The name and the
// address come from the same argument, so they cannot drift apart, and a member that does not
// exist fails to compile.
#define ROW(member, kind) \
  Row{#member, kind, &catalogue.member}, Row { #member, KindOf(catalogue.member), nullptr }

TEST(ChannelCatalogueTest, HoldsOneChannelOfTheRightKindPerRow) {
  ChannelCatalogue catalogue;
  // Each row twice: as the table names it, and as the member's type says.
  const std::vector<Row> rows = {
      ROW(initManagersEvent, "GameEvent"),
      ROW(initSceneEvent, "GameEvent"),
      ROW(preloadCompleteEvent, "GameEvent"),
      ROW(networkGetVersionEvent, "BoolGameEvent"),
      ROW(networkRefreshTokenEvent, "BoolGameEvent"),
      ROW(networkGetMeEvent, "BoolGameEvent"),
      ROW(networkPreloadSuccessEvent, "BoolGameEvent"),
      ROW(preloadDataEvent, "BoolGameEvent"),
      ROW(networkPreloadFailEvent, "GameEvent"),
      ROW(initStageEvent, "GameEvent"),
      ROW(updateFishHpEvent, "GameEvent"),
      ROW(attackFishEvent, "BigDoubleGameEvent"),
      ROW(caughtFishEvent, "LongGameEvent"),
      ROW(proceedToNextStageEvent, "GameEvent"),
      ROW(areaTransitionFinishedEvent, "GameEvent"),
      ROW(updateDpsEvent, "GameEvent"),
      ROW(updateGoldEvent, "BigDoubleGameEvent"),
      ROW(updateGemEvent, "GameEvent"),
      ROW(updateLevelEvent, "GameEvent"),
      ROW(levelUpFishingRodEvent, "GameEvent"),
      ROW(particleEffectVector3GameEvent, "ParticleEffectVector3GameEvent"),
      ROW(addPerkEvent, "LongGameEvent"),
      ROW(updatePerkEvent, "GameEvent"),
      ROW(showBirdAdsCompleteEvent, "GameEvent"),
      ROW(unlockFollowerEvent, "LongGameEvent"),
      ROW(levelUpFollowerEvent, "LongGameEvent"),
      ROW(rebornEvent, "GameEvent"),
      ROW(closeAllMenusEvent, "GameEvent"),
      ROW(startRebornEvent, "GameEvent"),
      ROW(rebornAnimationEndedEvent, "GameEvent"),
      ROW(openMenuEvent, "StringGameEvent"),
      ROW(closeMenuEvent, "StringGameEvent"),
      ROW(onCloseMenuEvent, "StringGameEvent"),
      ROW(openAnotherMenuWithData, "StringLongGameEvent"),
      ROW(openMenuWithDataEvent, "StringMessageMenuDataGameEvent"),
      ROW(updateLocaleEvent, "GameEvent"),
      ROW(updateNumberStyleEvent, "GameEvent"),
      ROW(SwitchLocationCategoryEvent, "IntGameEvent"),
      ROW(playBGMEvent, "AudioSOGameEvent"),
      ROW(playSoundEvent, "AudioSOGameEvent"),
      ROW(playContinuousSoundEvent, "AudioSOGameEvent"),
      ROW(updateSfxVolumeEvent, "GameEvent"),
      ROW(updateBgmVolumeEvent, "GameEvent"),
      ROW(mouseDownEvent, "Vector2BoolIntGameEvent"),
      ROW(mouseUpEvent, "Vector2BoolIntGameEvent"),
      ROW(networkSaveMeEvent, "BoolGameEvent"),
      ROW(networkSaveMeSuccessEvent, "GameEvent"),
      ROW(refreshPlayerInfoEvent, "GameEvent"),
      ROW(networkLoginEvent, "StringStringGameEvent"),
      ROW(networkSendPhonePinEvent, "StringGameEvent"),
      ROW(networkAuthEvent, "StringStringStringGameEvent"),
      ROW(networkSendPinSuccessEvent, "GameEvent"),
      ROW(networkAuthSuccessEvent, "GameEvent"),
      ROW(onIapInitializedEvent, "GameEvent"),
      ROW(userReplacedEvent, "GameEvent"),
  };

  std::set<const void*> distinct;
  std::set<std::string> tableNames;
  // Steps by two because ROW adds entries in pairs: i holds the written kind and the address, i +
  // 1 the kind found from the type.
  for (std::size_t i = 0; i < rows.size(); i += 2) {
    const Row& row = rows[i];
    EXPECT_EQ(rows[i + 1].kind, row.kind) << row.name;
    // insert reports false when the address is already in the set, which happens if two names lead
    // to one channel object.
    EXPECT_TRUE(distinct.insert(row.channel).second) << row.name << " shares its channel";
    tableNames.insert(row.name);
  }

  // The walk over the catalogue visits exactly these channels, under the same names.
  std::set<std::string> visitedNames;
  std::set<const void*> visited;
  // The channels differ in type, hence the generic parameter. It has to be a reference: a copy
  // would have an address of its own and could not match those taken in the table.
  catalogue.ForEachChannel([&](std::string_view name, auto& channel) {
    visitedNames.insert(std::string(name));
    visited.insert(&channel);
  });
  // Names and addresses are compared separately, so a channel visited under a wrong name fails the
  // first check even though its address is right.
  EXPECT_EQ(visitedNames, tableNames);
  EXPECT_EQ(visited, distinct);
}

#undef ROW

}  // namespace
