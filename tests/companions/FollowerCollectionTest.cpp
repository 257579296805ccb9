/*
 * Checks the catalogue of follower kinds: the skin labels kept for each kind, and the idle damage
 * a profile works out from the catalogue and its owned followers. Kinds are handed over with
 * SetArray, and Init must follow before the lookups are used. The damage tests join a profile and
 * a collection that point at each other, then change the record or the perks and compare the
 * result with amounts worked out separately.
 */
#include "companions/FollowerCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

// The id doubles as the unlock order, which the damage formulas use, so kinds 1 and 2 have
// different base amounts. The cast means an id must fit in 32 bits.
FollowerModel Kind(int64_t id, FollowerSkinModel skin = {}) {
  FollowerModel model;
  model.id = id;
  model.unlock_order = static_cast<int32_t>(id);
  model.followerSkinModel = skin;
  return model;
}

TEST(FollowerCollectionTest, TheSkinMapNamesEveryPartByItsLabel) {
  FollowerSkinModel fire{Body::Fire, Ear_R::Fire, Ear_L::Fire, Tail::Fire, Bow::Empty, Eyes::Eyes_Slant, Hair::Empty};
  FollowerSkinModel girl{Body::Light_Blue,  Ear_R::Rabbit,   Ear_L::Cat,     Tail::Alpaca_Gold,
                         Bow::G_Light_Pink, Eyes::Eyes_Girl, Hair::BlackSpot};
  FollowerCollection collection;
  collection.SetArray({Kind(1, fire), Kind(2, girl)});
  collection.Init();

  const FollowerCollection::PartLabels expectFire{{"body", "Fire"}, {"ear_r", "Fire"}, {"ear_l", "Fire"},
                                                  {"tail", "Fire"}, {"bow", "Empty"},  {"eyes", "Eyes_Slant"},
                                                  {"hair", "Empty"}};
  EXPECT_EQ(collection.followerSkinMap.at(1), expectFire);
  const FollowerCollection::PartLabels expectGirl{
      {"body", "Light_Blue"},  {"ear_r", "Rabbit"},   {"ear_l", "Cat"},     {"tail", "Alpaca_Gold"},
      {"bow", "G_Light_Pink"}, {"eyes", "Eyes_Girl"}, {"hair", "BlackSpot"}};
  EXPECT_EQ(collection.followerSkinMap.at(2), expectGirl);
  // SkinLabel answers with a pointer, null for an unknown kind or part, so it is tested before it
  // is read.
  ASSERT_NE(collection.SkinLabel(2, "ear_l"), nullptr);
  EXPECT_EQ(*collection.SkinLabel(2, "ear_l"), "Cat");
  EXPECT_EQ(collection.SkinLabel(2, "Ear_L"), nullptr);  // the map's names are lower case
  EXPECT_EQ(collection.SkinLabel(3, "body"), nullptr);
}

// A value outside its list (a stored number no label has) gives no label rather than a
// neighbour's, and a label is only taken from its own list.
TEST(FollowerCollectionTest, LabelsComeOnlyFromTheirOwnList) {
  FollowerSkinModel skin;
  // The casts make values that no label stands for, as a damaged save could hold.
  skin.body = static_cast<Body>(35);
  skin.eyes = static_cast<Eyes>(-1);
  EXPECT_EQ(skin.Label(0), "");
  EXPECT_EQ(skin.Label(5), "");
  EXPECT_TRUE(skin.SetLabel(3, "Alpaca_BrownSpot"));
  EXPECT_EQ(skin.tail, Tail::Alpaca_BrownSpot);
  // Parts are addressed by index in the order body, ear_r, ear_l, tail, bow, eyes, hair, so 4 is
  // the bow and 7 is past the end. Labels are case-sensitive, and a refused label leaves the part
  // as it was.
  EXPECT_FALSE(skin.SetLabel(4, "Fire"));  // a body colour, not a bow
  EXPECT_FALSE(skin.SetLabel(5, "eyes_girl"));
  EXPECT_FALSE(skin.SetLabel(7, "Empty"));
  EXPECT_EQ(skin.bow, Bow::Empty);
}

TEST(FollowerCollectionTest, ASecondKindWithTheSameIdKeepsTheFirstOnesSkin) {
  FollowerSkinModel first{Body::Cat, Ear_R::Cat, Ear_L::Cat, Tail::Cat, Bow::Empty, Eyes::Eyes_Original, Hair::Empty};
  FollowerSkinModel second{Body::Dog, Ear_R::Dog, Ear_L::Dog, Tail::Dog, Bow::Empty, Eyes::Eyes_Original, Hair::Empty};
  FollowerCollection collection;
  collection.SetArray({Kind(4, first), Kind(4, second)});
  collection.Init();
  // The label map and the lookup by id must agree on the first entry; otherwise a kind could be
  // shown with another one's skin.
  EXPECT_EQ(*collection.SkinLabel(4, "body"), "Cat");
  EXPECT_EQ(collection.Get(4)->followerSkinModel, first);
}

// A profile on a scratch folder with the collection of these kinds, each knowing the other.
struct Profiled {
  // The two objects hold pointers to each other, so a copied or moved instance would still point
  // into the old one.
  explicit Profiled(std::vector<FollowerModel> kinds) {
    collection.playerPrefSO = &profile;
    collection.SetArray(std::move(kinds));
    collection.Init();
    profile.followerCollection = &collection;
  }
  // The folder comes first because the stores open their files in it; members are destroyed in
  // reverse, so it also goes last.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  FollowerCollection collection;
};

TEST(FollowerCollectionTest, TheIdleDamageCountsEveryOwnedFollowerTimesItsPerk) {
  Profiled world({Kind(1), Kind(2)});
  PlayerPrefSO& profile = world.profile;
  EXPECT_EQ(profile.IdleDps(), BigDouble::Zero);

  profile.userModel.AddFollower(1);
  profile.userModel.AddFollower(2);
  profile.userModel.GetFollower(2)->SetLevel(4);
  profile.userModel.AddFollower(99);  // a kind the catalogue lost counts nothing
  // Kind 1 at level 0 deals 0.02 every 0.7 s. Kind 2 deals 102400 ÷ 2500 = 40.96 for each level
  // step, so level 4 gives 40.96 × 5 = 204.8 every 1.6 s. The long divisors are the
  // single-precision values of 0.7 and 1.6.
  const double expected = 0.02 / 0.7000000476837158 + 204.8 / 1.600000023841858;
  EXPECT_NEAR(profile.IdleDps().ToDouble(), expected, expected * 1e-12);
  profile.combinedFollowerAttackMultiplier = 2;
  EXPECT_NEAR(profile.IdleDps().ToDouble(), 2 * expected, expected * 1e-12);
  // The formulas read the live record: a reborn bonus shows at once.
  profile.userModel.total_reborn_game_stage = 100;
  // The reborn factor is 100 × 0.01 + 1 = 2, and the follower multiplier of 2 set above still
  // applies, hence 4.
  EXPECT_NEAR(profile.IdleDps().ToDouble(), 4 * expected, expected * 1e-12);
}

// The idle damage per second reads amounts the kinds keep: after every change that can move
// it, it equals the sum worked out from kinds that have kept nothing.
TEST(FollowerCollectionTest, TheIdleDamageFollowsEveryChangeOfTheRecordAndThePerks) {
  Profiled world({Kind(1), Kind(2), Kind(3)});
  PlayerPrefSO& profile = world.profile;
  UserModel& user = profile.userModel;
  user.AddFollower(1);

  // Builds new kinds on each call, so nothing kept can leak into the expected value. It reads the
  // live record: followers times their multiplier, plus the alpaca's attack times the automatic
  // pulls per second.
  auto fresh = [&] {
    BigDouble followers(0.0);
    for (const auto& [id, owned] : user.UserFollowers()) {
      FollowerModel kind = Kind(id);
      kind.playerPrefSO = &profile;
      followers = followers + kind.Dps(owned.level);
    }
    return followers * BigDouble(profile.combinedFollowerAttackMultiplier) +
           user.Attack() * BigDouble(profile.combinedAttacksPerSecond);
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes build on one another: each starts from the record and perks the previous ones
  // left, so their order matters.
  const Change changes[] = {
      {"a level bought", [&] { user.GetFollower(1)->SetLevel(1); }},
      {"a new follower", [&] { user.AddFollower(2); }},
      {"another level bought", [&] { user.GetFollower(2)->SetLevel(6); }},
      {"a follower perk started", [&] { profile.combinedFollowerAttackMultiplier *= 2.5f; }},
      {"an automatic pull perk started", [&] { profile.combinedAttacksPerSecond += 3; }},
      {"an alpaca level", [&] { user.SetLevel(user.Level() + 4); }},
      {"a new species", [&] { user.AddFish(5, 1.0f, Rarity::Epic); }},
      {"the perks ended", [&] { profile.ResetCombinedPerkValues(); }},
      {"a reborn",
       [&] {
         user.stage = 1000;
         user.Reborn();
       }},
      {"a follower after the reborn", [&] { user.AddFollower(1); }},
      {"a level bought after the reborn", [&] { user.GetFollower(1)->SetLevel(3); }},
      {"a level back down (an older save)", [&] { user.GetFollower(1)->SetLevel(2); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Reading the damage first makes the kinds keep their amounts for the old state; without it, a
    // kept amount that fails to follow the change could go unnoticed.
    const BigDouble before = profile.IdleDps();
    change.apply();
    EXPECT_EQ(profile.IdleDps(), fresh());
    EXPECT_EQ(profile.Dps(), fresh());  // no hits in the window
    // Guards the test itself: a change that moved nothing would pass the comparisons above without
    // proving anything.
    EXPECT_FALSE(profile.IdleDps() == before) << "the change moves the damage";
  }
}

}  // namespace
}  // namespace driftline
