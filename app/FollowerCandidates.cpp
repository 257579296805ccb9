/*
 * Turns each follower kind that has a row on the follower screen into a purchase candidate for the
 * spending autoplay. The row is looked up once, but the lambdas read the profile again at each
 * call, so one candidate serves first as the unlock and then as the level-ups. They hold plain
 * pointers to the kind, the profile and the row, which must outlive the strategy's use of them.
 */
#include "FollowerCandidates.h"

#include <algorithm>
#include <string>

#include "SpendStrategy.h"
#include "companions/FollowerCollection.h"
#include "companions/FollowerItem.h"
#include "companions/FollowerMenu.h"
#include "core/PlayerPrefSO.h"
#include "game/Game.h"

namespace driftline {

namespace {

// Below this rate a second of pulls is worth next to nothing and followers win every time.
constexpr double LEAST_PULLS_PER_SECOND = 1e-3;

}  // namespace

void AddFollowerCandidates(SpendStrategy& spender, Game& game, double tapsPerSecond) {
  FollowerMenu* menu = game.Parts().followerMenu;
  if (menu == nullptr) return;
  PlayerPrefSO& profile = game.Assets().playerPrefSO;
  for (const FollowerModel& kind : game.Assets().followerCollection.Array()) {
    auto row = menu->FollowerItems().find(kind.id);
    if (row == menu->FollowerItems().end()) continue;
    FollowerItem* item = row->second;
    const FollowerModel* model = &kind;
    PlayerPrefSO* p = &profile;
    spender.AddCandidate(
        {.name = "follower",
         .available =
             [p, model] {
               const UserModel& user = p->userModel;
               if (model->id > 1 && user.GetFollower(model->id - 1) == nullptr) return false;  // not shown yet
               const UserFollowerModel* owned = user.GetFollower(model->id);
               // The last level-up on offer is the one that reaches MAX_LEVEL - 1.
               return owned == nullptr || owned->Level() < FollowerCollection::MAX_LEVEL - 1;
             },
         .cost =
             [p, model] {
               const UserFollowerModel* owned = p->userModel.GetFollower(model->id);
               return owned != nullptr ? model->LevelUpCost(owned->Level()) : model->BuyCost();
             },
         .gain =
             [p, model, tapsPerSecond] {
               const UserFollowerModel* owned = p->userModel.GetFollower(model->id);
               // An owned kind adds only the step to its next level, an unowned one its whole
               // level 0 damage.
               const BigDouble added = owned != nullptr ? model->Dps(owned->Level() + 1) - model->Dps(owned->Level())
                                                        : model->Dps(0);
               const double pulls = std::max(tapsPerSecond + static_cast<double>(p->combinedAttacksPerSecond),
                                             LEAST_PULLS_PER_SECOND);
               // With 4 taps and 1 automatic pull a second, 100 more damage per second under a
               // multiplier of 2 counts as 200 / 5 = 40 attack.
               return added * BigDouble(static_cast<double>(p->combinedFollowerAttackMultiplier)) / BigDouble(pulls);
             },
         .buy = [item] { item->OnActionButtonClicked(); }});
  }
}

}  // namespace driftline
