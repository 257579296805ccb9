/*
 * Shows one follower kind as a row and sells it. Refresh reads the player record and chooses
 * between hiding the row, ShowOffer and ShowOwned, so the row keeps no level or price of its own.
 * A press checks the price against the same record, changes it, announces the purchase and saves.
 * The click handler does not redraw the row itself; the new state appears at the next Refresh.
 */
#include "companions/FollowerItem.h"

#include "companions/FollowerCollection.h"
#include "companions/FollowerModel.h"
#include "core/PlayerPrefSO.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/Require.h"

namespace driftline {

namespace {

// These helpers accept null, so a row may be built without some of its parts.
void SetShown(engine::Component* part, bool shown) {
  if (part != nullptr) part->gameObject().SetActive(shown);
}

void SetShown(engine::GameObject* part, bool shown) {
  if (part != nullptr) part->SetActive(shown);
}

void SetText(engine::Text* text, std::string_view value) {
  if (text != nullptr) text->SetText(value);
}

}  // namespace

FollowerItem::FollowerItem(const References& required) : playerPrefSO(required.playerPrefSO) {
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "FollowerItem needs playerPrefSO");
}

// Only the parts inside the row are remapped. The player record, events and button sprites are not
// part of it, and all copies share them.
void FollowerItem::RemapReferences(const engine::CloneMap& map) {
  map.Remap(itemImage);
  map.Remap(nameText);
  map.Remap(levelTitleText);
  map.Remap(levelText);
  map.Remap(dpsText);
  map.Remap(nextLevelDpsText);
  map.Remap(actionText);
  map.Remap(goldText);
  map.Remap(noFollowerText);
  map.Remap(actionButton);
  map.Remap(actionButtonImage);
  map.Remap(maxText);
}

void FollowerItem::Init(const FollowerModel& model) {
  followerModel = &model;
  // A copy's button starts without listeners: the template's would call the template.
  if (actionButton != nullptr && actionButton->onClick.listenerCount() == 0) {
    // The listener count also guards a repeated Init on the same row: a second listener would make
    // one press buy twice.
    actionButton->onClick.AddListener([this] { OnActionButtonClicked(); });
  }
  if (itemImage != nullptr) itemImage->sprite = model.sprite;
  gameObject().SetActive(true);
  Refresh();
}

const std::string& FollowerItem::Localised(const char* key) const {
  const LocalizationService* service = localization != nullptr ? localization : LocalizationService::Instance();
  // Static, so the returned reference stays valid when there is no service.
  static const std::string none;
  return service != nullptr ? service->GetTextByKey(key) : none;
}

void FollowerItem::Refresh() {
  if (followerModel == nullptr) return;
  const UserModel& user = playerPrefSO->userModel;
  const int64_t id = followerModel->id;
  // Kind 1 has no predecessor, since 0 >= 1 is false, and is always shown. Kind 3 stays hidden
  // until kind 2 is in the record.
  if (id - 1 >= 1 && user.GetFollower(id - 1) == nullptr) {
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  SetText(nameText, Localised(followerModel->localized_name.c_str()));
  if (const UserFollowerModel* owned = user.GetFollower(id)) {
    ShowOwned(owned->Level());
  } else {
    ShowOffer();
  }
}

void FollowerItem::ShowAmount(engine::Text* text, const char* before, const BigDouble& value, const char* after) {
  if (text == nullptr) return;
  // AppendAmount adds to the end of the buffer, so the prefix must replace the previous call's
  // text first.
  buffer_.assign(before);
  playerPrefSO->AppendAmount(value, buffer_);
  buffer_.append(after);
  text->SetText(std::string_view(buffer_));
}

void FollowerItem::ShowOffer() {
  const BigDouble cost = followerModel->BuyCost();
  if (itemImage != nullptr) itemImage->sprite = followerModel->inactiveSprite;
  SetShown(nameText, false);
  SetShown(noFollowerText, true);
  SetShown(levelTitleText, false);
  SetShown(dpsText, false);
  // An unowned kind adds no damage yet, so the gain on offer is its whole level 0 figure and not a
  // difference.
  ShowAmount(nextLevelDpsText, "+", followerModel->Dps(0), " DPS");
  SetText(actionText, Localised("Unlock"));
  SetShown(goldText, true);
  ShowAmount(goldText, "", cost, "");
  SetShown(maxText, false);
  if (actionButtonImage != nullptr) {
    // Only the picture tells the player the price is out of reach; the button still takes presses,
    // and OnActionButtonClicked makes the same comparison before selling.
    actionButtonImage->sprite = playerPrefSO->userModel.gold >= cost ? unlockButtonSprite : disabledButtonSprite;
  }
  SetShown(actionButtonImage, true);
}

void FollowerItem::ShowOwned(int level) {
  const BigDouble now = followerModel->Dps(level);
  if (itemImage != nullptr) itemImage->sprite = followerModel->sprite;
  SetShown(nameText, true);
  SetShown(noFollowerText, false);
  SetShown(levelTitleText, true);
  SetText(levelTitleText, LEVEL_TITLE);
  // Levels are stored from 0 and shown from 1: a new follower reads "1", and the top one, stored
  // as 3999, reads "4000".
  SetText(levelText, std::to_string(static_cast<int64_t>(level) + 1));
  SetShown(dpsText, true);
  ShowAmount(dpsText, "DPS: ", now, "");
  if (actionButtonImage != nullptr) actionButtonImage->sprite = levelUpButtonSprite;
  if (level >= FollowerCollection::MAX_LEVEL - 1) {
    SetText(nextLevelDpsText, "");
    SetShown(goldText, false);
    SetShown(actionButtonImage, false);
    SetShown(maxText, true);
    // Leaving here keeps the lines below from asking for the damage of level 4000, one past the
    // last.
    return;
  }
  ShowAmount(nextLevelDpsText, "+", followerModel->Dps(level + 1) - now, " DPS");
  SetText(actionText, Localised("Level Up"));
  const BigDouble cost = followerModel->LevelUpCost(level);
  SetShown(goldText, true);
  ShowAmount(goldText, "", cost, "");
  if (actionButtonImage != nullptr) {
    actionButtonImage->sprite = playerPrefSO->userModel.gold >= cost ? levelUpButtonSprite : disabledButtonSprite;
  }
  SetShown(actionButtonImage, true);
  SetShown(maxText, false);
}

void FollowerItem::OnActionButtonClicked() {
  if (followerModel == nullptr) return;
  UserModel& user = playerPrefSO->userModel;
  const int64_t id = followerModel->id;
  UserFollowerModel* owned = user.GetFollower(id);
  // The top level has no next one: its button is hidden, and a press that still arrives
  // (a stale row, a script) must not push the level past the catalogue's last.
  if (owned != nullptr && owned->Level() >= FollowerCollection::MAX_LEVEL - 1) return;
  // The price is taken before the level changes. Going from stored level 4 to 5 costs
  // LevelUpCost(4); read after SetLevel, it would be the price of the step after that.
  const BigDouble cost = owned != nullptr ? followerModel->LevelUpCost(owned->Level()) : followerModel->BuyCost();
  if (user.gold < cost) return;
  LongGameEvent* announce = nullptr;
  if (owned != nullptr) {
    owned->SetLevel(owned->Level() + 1);
    announce = levelUpFollowerEvent;
  } else {
    user.AddFollower(id);
    announce = unlockFollowerEvent;
  }
  // The follower or its new level is already in the record, so a listener that looks it up, as
  // Follower::UpdateAttack does, finds the new value.
  if (announce != nullptr) announce->Raise(id);
  user.gold = user.gold - cost;
  // The event carries the change and not the balance: a price of 50 is raised as -50.
  if (updateGoldEvent != nullptr) updateGoldEvent->Raise(-cost);
  if (playSfxSoundEffectEvent != nullptr) playSfxSoundEffectEvent->Raise(levelUpSoundEffect);
  // Saved once both the follower and the gold have changed, so this write holds the two together,
  // and the upload is requested only afterwards.
  playerPrefSO->SaveUserInPlayerPref();
  if (networkSaveMeEvent != nullptr) networkSaveMeEvent->Raise(true);
}

}  // namespace driftline
