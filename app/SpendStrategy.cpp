/*
 * Plays the spending side of the autoplay through the screens' own handlers. The constructor finds
 * the screens, adds the level-up candidates and listens for gold changes and reborns, which mark
 * the chosen purchase as stale. Frame then works in a fixed order: close a discovery, enter the
 * boss, buy, reborn. The best candidate and its cost are kept between frames and chosen again only
 * when dirty_ is set.
 */
#include "SpendStrategy.h"

#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "framework/MenuManager.h"
#include "game/Game.h"
#include "primitives/Listen.h"
#include "screens/FishDiscoveryMenu.h"
#include "screens/InGameUi.h"
#include "screens/PlayerUpgradeMenu.h"
#include "screens/RebornConfirmationMenu.h"
#include "screens/RebornItem.h"
#include "screens/RebornMenu.h"
#include "screens/UpgradeAlpacaItem.h"
#include "screens/UpgradeFishingRodItem.h"

namespace driftline {

namespace {

// Gives null without a menu manager or when the menu found is not an M; the callers check for that
// and leave the step out.
template <class M>
M* FindScreen(Game& game, const StringVariable& id) {
  MenuManager* manager = game.Parts().menuManager;
  return manager != nullptr ? dynamic_cast<M*>(manager->FindMenu(id.Value)) : nullptr;
}

bool IsShown(const engine::Component* screen) { return screen != nullptr && screen->gameObject().activeSelf(); }

// A level of the alpaca or the rod multiplies the attack by (n + 2) / (n + 1): it adds the
// attack divided by the levels counted so far.
PurchaseCandidate LevelCandidate(const char* name, UpgradeItem& item, const UserModel& user,
                                 int (UserModel::*level)() const) {
  return {.name = name,
          .available = [&item] { return !item.AtTopLevel(); },
          .cost = [&item] { return item.NextLevelCost(); },
          .gain = [&user, level] { return user.Attack() / BigDouble(static_cast<double>((user.*level)()) + 1); },
          .buy = [&item] { item.OnLevelUpButtonClick(); }};
}

}  // namespace

SpendStrategy::SpendStrategy(Game& game) : game_(game) {
  Assets& assets = game.Assets();
  hud_ = game.Parts().inGameUi;
  discovery_ = FindScreen<FishDiscoveryMenu>(game, assets.menus.fishDiscoveryMenuID);
  rebornDisclaimer_ = FindScreen<RebornMenu>(game, assets.menus.rebornDisclaimerMenuID);
  rebornConfirmation_ = FindScreen<RebornConfirmationMenu>(game, assets.menus.rebornConfirmationMenuID);
  if (auto* upgrades = FindScreen<PlayerUpgradeMenu>(game, assets.menus.playerUpgradeMenuID)) {
    rebornItem_ = upgrades->rebornItem;
    const UserModel& user = assets.playerPrefSO.userModel;
    if (upgrades->upgradeAlpacaItem != nullptr) {
      AddCandidate(LevelCandidate("alpaca level", *upgrades->upgradeAlpacaItem, user, &UserModel::Level));
    }
    if (upgrades->upgradeFishingRodItem != nullptr) {
      AddCandidate(LevelCandidate("rod level", *upgrades->upgradeFishingRodItem, user, &UserModel::FishingRodLevel));
    }
  }
  engine::GameObject& watcher = *game.Scene().CreateGameObject("SpendStrategy");
  // The listeners capture this, so the strategy must stay alive and at the same address while they
  // can be called.
  Listen(watcher, assets.channels.updateGoldEvent, [this](BigDouble) { dirty_ = true; });
  Listen(watcher, assets.channels.rebornEvent, [this] {
    // Counted on the event and not in RebornWhenOpen, so that a reborn counts only once the game
    // announces it.
    ++figures_.reborns;
    dirty_ = true;
  });
}

UserModel& SpendStrategy::User() const { return game_.Assets().playerPrefSO.userModel; }

void SpendStrategy::Frame() {
  const UserModel& user = User();
  // Taken before Spend, or this frame's purchases would hide the peak.
  if (figures_.largestGold < user.gold) figures_.largestGold = user.gold;
  CloseDiscovery();
  EnterBoss();
  Spend();
  RebornWhenOpen();
}

void SpendStrategy::CloseDiscovery() {
  if (!IsShown(discovery_)) return;
  discovery_->CloseMenu();
  ++figures_.discoveriesClosed;
}

// A lost fight shows only by comparison with the previous call: the stage was a boss stage and is
// now one lower. If stage 10 was the boss and the stage now reads 9 with an attack of 500, the
// retry waits for an attack of 550.
void SpendStrategy::EnterBoss() {
  const UserModel& user = User();
  // The boss pulled the line all the way back: the loop dropped below it.
  if (wasBoss_ && user.stage == lastStage_ - 1) {
    lostBoss_ = true;
    retryAttack_ = user.Attack() * BigDouble(BOSS_RETRY_ATTACK_GROWTH);
  }
  // Stored ahead of the early returns, so that the next frame has this one to compare with even
  // when no boss is entered.
  wasBoss_ = user.IsBossStage();
  lastStage_ = user.stage;
  if (hud_ == nullptr || hud_->bossStageButton == nullptr || !hud_->bossStageButton->activeInHierarchy()) return;
  if (lostBoss_ && user.Attack() < retryAttack_) return;
  hud_->SkipToBossStage();
  // Read again because the skip can change the stage; with the older values, a fight lost before
  // the next call would go unnoticed.
  wasBoss_ = user.IsBossStage();
  lastStage_ = user.stage;
  lostBoss_ = false;
  ++figures_.bossesEntered;
}

// Picks the highest gain per gold, and a tie keeps the earlier candidate: 100 attack for 50 gold
// (2) beats 300 for 200 (1.5). Affordability is not considered, so Spend may save up for the best
// instead of taking a lesser one. best_ points into candidates_, so candidates have to be added
// before the first choice.
void SpendStrategy::ChooseBest() {
  best_ = nullptr;
  BigDouble bestRatio;
  for (const PurchaseCandidate& candidate : candidates_) {
    if (!candidate.available()) continue;
    const BigDouble cost = candidate.cost();
    const BigDouble ratio = candidate.gain() / cost;
    if (best_ == nullptr || bestRatio < ratio) {
      best_ = &candidate;
      bestRatio = ratio;
      bestCost_ = cost;
    }
  }
  dirty_ = false;
}

void SpendStrategy::Spend() {
  // The cap bounds the work of one frame. After the last purchase dirty_ is still set, so the next
  // frame chooses afresh and carries on.
  for (int bought = 0; bought < MAX_PURCHASES_PER_FRAME; ++bought) {
    if (dirty_) ChooseBest();
    if (best_ == nullptr || User().gold < bestCost_) return;
    best_->buy();
    ++figures_.levelsBought;
    dirty_ = true;
  }
}

void SpendStrategy::RebornWhenOpen() {
  if (rebornItem_ == nullptr || rebornDisclaimer_ == nullptr || rebornConfirmation_ == nullptr) return;
  if (!rebornItem_->CanReborn() || !IsShown(hud_)) return;
  // The reborn row's button, the disclaimer's button, the confirmation's button.
  rebornItem_->OnRebornButtonClick();
  // Each click must have opened the next screen by the time it returns. If one did not, the walk
  // stops here and a later frame starts again from the reborn row.
  if (!IsShown(rebornDisclaimer_)) return;
  rebornDisclaimer_->OpenAnotherMenu(game_.Assets().menus.rebornConfirmationMenuID);
  if (!IsShown(rebornConfirmation_)) return;
  rebornConfirmation_->OnConfirmButtonPress();
}

}  // namespace driftline
