// Followers in the composed scene: bought on their screen, standing and hitting on screen,
// jolted by a shake, gone at a reborn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "companions/Follower.h"
#include "companions/FollowerCollection.h"
#include "companions/FollowerItem.h"
#include "companions/FollowerManager.h"
#include "companions/FollowerMenu.h"
#include "core/GameStateSO.h"
#include "core/PlayerPrefSO.h"
#include "localization/LocalizationService.h"
#include "e2e/GameFixture.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "primitives/Listen.h"
#include "scenery/DamageText.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

// The helpers look up the running game at the moment of the call, so they keep working after
// RestartOwning has built a new one. References and pointers they returned earlier belong to the
// old game and must not be used after a restart.
class FollowerTest : public GameFixture {
 protected:
  FollowerManager& Manager() { return *Parts().followerManager; }
  FollowerMenu& Menu() { return *Parts().followerMenu; }
  // Rows are keyed by the kind's id, and at() throws for an id that has no row. Hidden rows are
  // found too, which lets tests check that a row is not shown yet.
  FollowerItem& Row(int64_t id) { return *Menu().FollowerItems().at(id); }
  const FollowerModel& Kind(int64_t id) { return *Assets().followerCollection.Get(id); }

  // Screen rectangles are given by a corner and a size, so half the size is added: x 100 with
  // width 40 gives 120.
  static engine::Vector2 Centre(const engine::Component& widget) {
    engine::UiRect r = widget.GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void TapOn(const engine::Component& widget) { Tap(Centre(widget)); }

  // The HUD's follower button.
  void OpenFollowerScreen() {
    // The button is searched by name among the HUD's direct children. If none matches, nothing is
    // tapped and the check below fails.
    engine::Transform& hud = Parts().inGameUi->transform();
    for (int i = 0; i < hud.childCount(); ++i) {
      if (hud.GetChild(i)->gameObject().name() == "FollowersButton")
        TapOn(*hud.GetChild(i)->gameObject().GetComponent<engine::Button>());
    }
    // A failed ASSERT leaves just this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(Menu().gameObject().activeSelf());
    Step(1);
  }
  // Tap runs two frames, so the press has been handled when this returns.
  void Press(int64_t id) { TapOn(*Row(id).actionButton); }

  // A record that owns the first `count` kinds, at the given levels, read at the next start.
  void RestartOwning(int count, int level = 0) {
    // Needs a running game, because the record is edited through it. Levels count from 0, and the
    // row displays one more: level 0 reads as 1.
    User().ResetFollowers();
    for (int64_t id = 1; id <= count; ++id) {
      User().AddFollower(id);
      User().GetFollower(id)->SetLevel(level);
    }
    // The new game shares nothing with the old one but the data folder, so the record has to be in
    // the store before the old game goes. The tutorial is closed afterwards if no earlier start
    // has done it.
    Assets().playerPrefSO.SaveUserInPlayerPref();
    QuitGame();
    StartGame();
    DismissTutorial();
  }

  // Every hit on the fish, with the game time it came at.
  void CountHits() {
    // The counter lives on an object of the current scene, so call this after a restart, and once
    // per game: a second call would record each hit twice.
    Listen(*game->Scene().CreateGameObject("HitCounter"), Assets().channels.attackFishEvent,
           [this](const BigDouble& damage) {
             hits.push_back(damage.ToDouble());
             // Game time moves by the frame length, so gaps between hits can be compared with an
             // interval however fast the test runs.
             hitTimes.push_back(engine::Time::time());
           });
  }

  // Damage numbers are told apart by the name of their direct parent, which leaves out numbers
  // shown for other hits. Inactive ones are skipped, so a number that has been put away does not
  // count.
  std::vector<const DamageText*> ShownFollowerNumbers() {
    std::vector<const DamageText*> shown;
    for (engine::Component* c : game->Scene().components()) {
      auto* number = dynamic_cast<const DamageText*>(c);
      if (number != nullptr && number->gameObject().activeInHierarchy() && number->transform().parent() != nullptr &&
          number->transform().parent()->gameObject().name() == "FollowerDamageHolder") {
        shown.push_back(number);
      }
    }
    return shown;
  }

  // Both vectors grow together, one entry per hit, so the same index gives a hit's damage and its
  // time.
  std::vector<double> hits;
  std::vector<double> hitTimes;
};

TEST_F(FollowerTest, ABoughtFollowerAppearsHitsAtItsIntervalAndShowsItsNumber) {
  StartGame();
  DismissTutorial();
  // The first kind costs 100, which leaves the 50 checked below.
  User().gold = BigDouble(150.0);
  // Counting has to start before the purchase, since the first hit comes with it.
  CountHits();
  OpenFollowerScreen();
  Press(1);

  ASSERT_EQ(Manager().Followers().size(), 1u);
  ASSERT_TRUE(User().GetFollower(1) != nullptr);
  EXPECT_EQ(User().gold, BigDouble(50.0));
  const Follower& actor = *Manager().Followers().at(1);
  EXPECT_TRUE(actor.gameObject().activeInHierarchy());
  // Dressed as its kind: the body part shows the catalogue's body label.
  for (const auto* resolver : actor.gameObject().GetComponentsInChildren<engine::SpriteResolver>()) {
    if (resolver->GetCategory() == "Body") {
      EXPECT_EQ(resolver->GetLabel(), "Grey");
      EXPECT_NE(resolver->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
    }
  }
  // The first hit comes with the purchase.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_DOUBLE_EQ(hits[0], 0.02);
  std::vector<const DamageText*> numbers = ShownFollowerNumbers();
  ASSERT_EQ(numbers.size(), 1u);
  // rfind with position 0 can match just at the start, so this is a "begins with" test; what
  // follows the size tag is left open.
  EXPECT_EQ(numbers[0]->damageText->text().rfind("0.02 <size=15>", 0), 0u) << numbers[0]->damageText->text();

  StepSeconds(3.0);
  // The purchase hit and four more fit into 3 seconds: even with each gap a full frame late, 4 x
  // (0.7 + 1/60) is about 2.87.
  ASSERT_GE(hits.size(), 5u);
  for (size_t i = 1; i < hits.size(); ++i) {
    EXPECT_DOUBLE_EQ(hits[i], 0.02);
    const double gap = hitTimes[i] - hitTimes[i - 1];
    EXPECT_GE(gap, 0.7 - 1e-6);
    // A hit can land only on a frame, so it may come up to one frame after the interval has run
    // out. The 1e-6 takes up rounding in the summed clock.
    EXPECT_LE(gap, 0.7 + FRAME + 1e-6);
  }
  // Standing in view, between the walls.
  engine::Vector3 at = actor.transform().position();
  // The horizontal limits come from the manager, as they follow the width of the view; the
  // vertical ones are half of its 10 units of height.
  EXPECT_GT(at.x, Manager().MinSpawnPositionX());
  EXPECT_LT(at.x, Manager().MaxSpawnPositionX());
  EXPECT_GT(at.y, -5.0f);
  EXPECT_LT(at.y, 5.0f);
}

TEST_F(FollowerTest, APerkMultiplierDoublesTheNextHitAndItsNumber) {
  StartGame();
  RestartOwning(2, 4);
  // Taken before the multiplier changes, to show below that the stored attack stays the same and
  // the doubling happens as the hit is dealt.
  const BigDouble spawned = Manager().Followers().at(2)->attack;
  EXPECT_EQ(spawned, Kind(2).Attack(4));
  CountHits();
  // Set directly instead of through a perk, so the test depends on no catalogue entry.
  Assets().playerPrefSO.combinedFollowerAttackMultiplier = 2;
  StepSeconds(1.7);  // each of the two has hit again by now
  ASSERT_FALSE(hits.empty());
  // The attack as cached when it spawned (a species caught since does not refresh it).
  const BigDouble attack = Manager().Followers().at(2)->attack;
  EXPECT_EQ(attack, spawned);
  const double second = attack.ToDouble();
  // The list mixes the hits of both followers, so it is enough that one of them equals twice the
  // second one's attack.
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](double hit) { return std::abs(hit - 2 * second) < 1e-9; }));
  std::string doubled;
  // The expected text comes from the game's own formatter, so the test does not fix how large
  // amounts are abbreviated.
  Assets().playerPrefSO.AppendAmount(attack * BigDouble(2.0), doubled);
  bool shown = false;
  for (const DamageText* number : ShownFollowerNumbers()) {
    shown = shown || number->damageText->text().rfind(doubled + " <size", 0) == 0;
  }
  EXPECT_TRUE(shown) << doubled;
}

TEST_F(FollowerTest, BuyingTheNextKindSpawnsOneMoreWithoutMovingTheFirst) {
  StartGame();
  DismissTutorial();
  // Ample for everything bought here; the second kind alone costs 102400.
  User().gold = BigDouble(1e9);
  OpenFollowerScreen();
  Press(1);
  // Without this wait the first follower would still be falling, and its own movement would be
  // taken for a push by the newcomer.
  StepSeconds(2.0);  // it lands
  const engine::Vector3 first = Manager().Followers().at(1)->transform().position();
  Press(2);
  ASSERT_EQ(Manager().Followers().size(), 2u);
  EXPECT_NE(Manager().Followers().at(1), Manager().Followers().at(2));
  const engine::Vector3 still = Manager().Followers().at(1)->transform().position();
  EXPECT_NEAR(still.x, first.x, 0.05f);
  EXPECT_NEAR(still.y, first.y, 0.05f);
  // Levelling up keeps the actor and raises its attack.
  Press(2);
  // Buying gives level 0, so the second press brings it to 1, and the actor's attack has to follow
  // without a respawn.
  EXPECT_EQ(User().GetFollower(2)->Level(), 1);
  EXPECT_EQ(Manager().Followers().at(2)->attack, Kind(2).Attack(1));
}

TEST_F(FollowerTest, AtStartEveryOwnedFollowerStandsAtTheTopOfTheBand) {
  StartGame();
  // No purchases are made here: the eight actors can come from the stored record alone.
  RestartOwning(8);
  ASSERT_EQ(Manager().Followers().size(), 8u);
  for (const auto& [id, actor] : Manager().Followers()) {
    SCOPED_TRACE(id);
    EXPECT_EQ(actor->followerModel->id, id);
    EXPECT_EQ(actor->attack, Kind(id).Attack(0));
    const engine::Vector2 half = actor->HalfSize();
    EXPECT_GT(half.x, 0);
    const engine::Vector3 at = actor->transform().position();
    // Half the body's width is kept free on both sides, so the whole body, not just its centre,
    // lies between the walls. The 1e-4 is for float rounding.
    EXPECT_GE(at.x, Manager().MinSpawnPositionX() + half.x - 1e-4f);
    EXPECT_LE(at.x, Manager().MaxSpawnPositionX() - half.x + 1e-4f);
    EXPECT_LT(at.y, Manager().SpawnPositionY());
  }
  // 10 units of view, 1242 : 2688 wide.
  EXPECT_FLOAT_EQ(Manager().SpawnPositionY(), 5.0f);
  // 10 x 1242 / 2688 is about 4.62 units of width, and half of that, about 2.31, is the right edge
  // with the view centred on 0.
  EXPECT_FLOAT_EQ(Manager().MaxSpawnPositionX(), 10.0f * 1242 / 2688 * 0.5f);
}

TEST_F(FollowerTest, AShakeJoltsEveryActorAtMostOnceInAFifthOfASecond) {
  StartGame();
  RestartOwning(5);
  StepSeconds(3.0);  // they settle on the floor
  std::vector<engine::Vector2> before;
  // No follower is added or removed in this test, so the loops below visit the map in the same
  // order and index i finds the same actor.
  for (const auto& [id, actor] : Manager().Followers()) before.push_back(actor->followerRigidbody->velocity());
  // The reading is about 2.06 long, well above 1. The jolt is three times the reading: 1.5
  // sideways and 6 up.
  game->Input().SetAcceleration({0.5f, 2, 0});
  Step(1);
  size_t i = 0;
  std::vector<engine::Vector2> jolted;
  float sideways = 0;
  for (const auto& [id, actor] : Manager().Followers()) {
    engine::Vector2 v = actor->followerRigidbody->velocity();
    EXPECT_GT(v.y - before[i].y, 4.0f) << id;  // an impulse of 6 up on a body of mass 1
    sideways += v.x - before[i].x;  // 1.5 each, less for one held by a wall
    jolted.push_back(v);
    ++i;
  }
  // Five free bodies would add up to 7.5; asking for more than two shares leaves room for those
  // that a wall holds back.
  EXPECT_GT(sideways, 1.5f * 2);
  // Gravity now follows the reading.
  EXPECT_FLOAT_EQ(engine::Physics2D::active()->gravity().y, 2.0f);
  // Still shaking in the next frames: refused until 0.2 s have passed.
  Step(1);
  i = 0;
  for (const auto& [id, actor] : Manager().Followers()) {
    // A second jolt would add about 6, while a frame of gravity adds about 2/60, so a margin of 1
    // separates the two.
    EXPECT_LT(actor->followerRigidbody->velocity().y, jolted[i].y + 1.0f) << id;
    ++i;
  }
  game->Input().SetAcceleration({0, 0, 0});
  Step(1);
  // A reading below 1 g is no shake.
  game->Input().SetAcceleration({0, 0.9f, 0.3f});
  // The reading is sqrt(0.81 + 0.09), about 0.95 long. Half a second is well past the 0.2 s pause,
  // so it is the strength of the reading that is refused here. Gravity keeps the value of the last
  // real shake.
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(engine::Physics2D::active()->gravity().y, 2.0f);
}

TEST_F(FollowerTest, ARebornRemovesTheActorsAndTheRecordAndTheFirstKindCanBeBoughtAgain) {
  StartGame();
  RestartOwning(3, 10);
  ASSERT_EQ(Manager().Followers().size(), 3u);
  std::vector<const Follower*> actors;
  // The pointers outlive the reborn because the actors are switched off and kept for reuse, not
  // destroyed.
  for (const auto& [id, actor] : Manager().Followers()) actors.push_back(actor);
  User().Reborn();
  Assets().playerPrefSO.SaveUserInPlayerPref();
  // The record is cleared and saved first, then the event is raised by hand; the manager drops its
  // actors on the event, before Raise returns.
  Assets().channels.rebornEvent.Raise();
  EXPECT_TRUE(Manager().Followers().empty());
  EXPECT_EQ(User().UserFollowers().Size(), 0u);
  for (const Follower* actor : actors) EXPECT_FALSE(actor->gameObject().activeSelf());
  // Started after the reborn, so a single entry would mean that a removed actor still hits.
  CountHits();
  StepSeconds(4.0);  // the boat sails home and back
  EXPECT_TRUE(hits.empty());  // their routines ended with them

  User().gold = BigDouble(100.0);
  Step(1);
  OpenFollowerScreen();
  EXPECT_TRUE(Row(1).gameObject().activeSelf());
  EXPECT_FALSE(Row(2).gameObject().activeSelf());
  Press(1);
  ASSERT_EQ(Manager().Followers().size(), 1u);
  // The pool hands back one of the actors it already had.
  EXPECT_NE(std::find(actors.begin(), actors.end(), Manager().Followers().at(1)), actors.end());
  // The reused actor had an attack for level 10 and perhaps another kind, so its values have to be
  // set anew when it is handed out.
  EXPECT_EQ(Manager().Followers().at(1)->attack, Kind(1).Attack(0));
}

TEST_F(FollowerTest, TheScreenRevealsTheKindsOneByOne) {
  StartGame();
  DismissTutorial();
  // One short of the price of 100, so the row is shown but cannot be bought.
  User().gold = BigDouble(99.0);
  OpenFollowerScreen();
  ASSERT_EQ(Menu().FollowerItems().size(), Assets().followerCollection.Array().size());
  EXPECT_TRUE(Row(1).gameObject().activeSelf());
  for (const auto& [id, row] : Menu().FollowerItems()) {
    if (id != 1) {
      EXPECT_FALSE(row->gameObject().activeSelf()) << id;
    }
  }
  auto amount = [this](const BigDouble& value) {
    std::string text;
    Assets().playerPrefSO.AppendAmount(value, text);
    return text;
  };
  FollowerItem& first = Row(1);
  EXPECT_EQ(first.actionText->text(), "Unlock");
  EXPECT_EQ(first.goldText->text(), amount(BigDouble(100.0)));
  EXPECT_EQ(first.nextLevelDpsText->text(), "+" + amount(Kind(1).Dps(0)) + " DPS");
  EXPECT_TRUE(first.noFollowerText->activeSelf());
  EXPECT_FALSE(first.nameText->gameObject().activeSelf());
  EXPECT_EQ(first.itemImage->sprite, Kind(1).inactiveSprite);
  EXPECT_EQ(first.actionButtonImage->sprite, first.disabledButtonSprite);

  // Short of the price: nothing happens, nothing is announced.
  int announced = 0;
  // Counts the unlock events; a refused press must raise none, and a purchase exactly one.
  Listen(*game->Scene().CreateGameObject("Announcements"), Assets().channels.unlockFollowerEvent,
         [&announced](int64_t) { ++announced; });
  Press(1);
  EXPECT_EQ(announced, 0);
  EXPECT_EQ(User().GetFollower(1), nullptr);
  EXPECT_EQ(User().gold, BigDouble(99.0));

  // Exactly the price is enough; the row turns into the owned follower and the next shows.
  User().gold = BigDouble(100.0);
  // Gold was assigned straight to the record, so the event is raised by hand to make the row
  // redraw. It carries 1 while the balance is 100, and the button still unlocks, so the argument
  // is not taken for the balance.
  Assets().channels.updateGoldEvent.Raise(BigDouble(1.0));
  EXPECT_EQ(first.actionButtonImage->sprite, first.unlockButtonSprite);
  Press(1);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(User().gold, BigDouble::Zero);
  EXPECT_EQ(first.levelTitleText->text(), "Lv");
  EXPECT_EQ(first.levelText->text(), "1");
  EXPECT_EQ(first.dpsText->text(), "DPS: " + amount(Kind(1).Dps(0)));
  // An owned follower's row shows the gain of the next level, the difference of two levels; before
  // the purchase it showed the whole of Dps(0).
  EXPECT_EQ(first.nextLevelDpsText->text(), "+" + amount(Kind(1).Dps(1) - Kind(1).Dps(0)) + " DPS");
  EXPECT_EQ(first.goldText->text(), amount(Kind(1).LevelUpCost(0)));
  EXPECT_EQ(first.actionText->text(), "Level Up");
  EXPECT_EQ(first.itemImage->sprite, Kind(1).sprite);
  EXPECT_TRUE(Row(2).gameObject().activeSelf());
  EXPECT_EQ(Row(2).goldText->text(), amount(BigDouble(102400.0)));
  EXPECT_FALSE(Row(3).gameObject().activeSelf());
  // The purchase was saved: a restart finds it.
  QuitGame();
  StartGame();
  EXPECT_NE(User().GetFollower(1), nullptr);
  EXPECT_EQ(Manager().Followers().size(), 1u);
}

TEST_F(FollowerTest, AtTheTopLevelTheRowShowsMaxAndAPressChangesNothing) {
  StartGame();
  // Levels count from 0, so the highest is MAX_LEVEL - 1, which the row displays as 4000.
  RestartOwning(1, FollowerCollection::MAX_LEVEL - 1);
  // So much gold that the price cannot be the reason why the press is refused.
  User().gold = BigDouble(1e300);
  OpenFollowerScreen();
  FollowerItem& top = Row(1);
  EXPECT_TRUE(top.maxText->activeSelf());
  EXPECT_FALSE(top.goldText->gameObject().activeSelf());
  EXPECT_FALSE(top.actionButtonImage->gameObject().activeSelf());
  EXPECT_EQ(top.nextLevelDpsText->text(), "");
  EXPECT_EQ(top.levelText->text(), "4000");
  // The button is hidden and a tap cannot reach it, so the handler is called directly; it has to
  // check the level itself.
  top.OnActionButtonClicked();  // a press that still arrives
  EXPECT_EQ(User().GetFollower(1)->Level(), FollowerCollection::MAX_LEVEL - 1);
  EXPECT_EQ(User().gold, BigDouble(1e300));
}

TEST_F(FollowerTest, APickedLanguageRenamesTheRowsAndGivesThemItsFont) {
  StartGame();
  RestartOwning(1);
  OpenFollowerScreen();
  EXPECT_EQ(Row(1).nameText->text(), "Pebble");
  Assets().localization->SetLocalization("ZH_TW");
  // The rows take the new texts and font when this event is raised, while the screen stays open.
  Assets().channels.updateLocaleEvent.Raise();
  EXPECT_EQ(Row(1).nameText->text(), "小石頭");
  EXPECT_EQ(Row(1).nameText->fontFamily, engine::FontFamily::Chinese);
  EXPECT_EQ(Row(2).actionText->text(), Assets().localization->GetTextByKey("Unlock"));
  // Without this line the check above would also pass if the lookup just gave the English text
  // back.
  EXPECT_NE(Row(2).actionText->text(), "Unlock");
}

}  // namespace
}  // namespace driftline::e2e
