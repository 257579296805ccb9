#include "companions/FollowerCollection.h"

#include <gtest/gtest.h>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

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
  ASSERT_NE(collection.SkinLabel(2, "ear_l"), nullptr);
  EXPECT_EQ(*collection.SkinLabel(2, "ear_l"), "Cat");
  EXPECT_EQ(collection.SkinLabel(2, "Ear_L"), nullptr);  // the map's names are lower case
  EXPECT_EQ(collection.SkinLabel(3, "body"), nullptr);
}

// A value outside its list (a stored number no label has) gives no label rather than a
// neighbour's, and a label is only taken from its own list.
TEST(FollowerCollectionTest, LabelsComeOnlyFromTheirOwnList) {
  FollowerSkinModel skin;
  skin.body = static_cast<Body>(35);
  skin.eyes = static_cast<Eyes>(-1);
  EXPECT_EQ(skin.Label(0), "");
  EXPECT_EQ(skin.Label(5), "");
  EXPECT_TRUE(skin.SetLabel(3, "Alpaca_BrownSpot"));
  EXPECT_EQ(skin.tail, Tail::Alpaca_BrownSpot);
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
  EXPECT_EQ(*collection.SkinLabel(4, "body"), "Cat");
  EXPECT_EQ(collection.Get(4)->followerSkinModel, first);
}

TEST(FollowerCollectionTest, TheIdleDamageCountsEveryOwnedFollowerTimesItsPerk) {
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  FollowerCollection collection;
  collection.playerPrefSO = &profile;
  collection.SetArray({Kind(1), Kind(2)});
  collection.Init();
  profile.followerCollection = &collection;
  EXPECT_EQ(profile.IdleDps(), BigDouble::Zero);

  profile.userModel.AddFollower(1);
  profile.userModel.AddFollower(2);
  profile.userModel.GetFollower(2)->SetLevel(4);
  profile.userModel.AddFollower(99);  // a kind the catalogue lost counts nothing
  const double expected = 0.02 / 0.7000000476837158 + 204.8 / 1.600000023841858;
  EXPECT_NEAR(profile.IdleDps().ToDouble(), expected, expected * 1e-12);
  profile.combinedFollowerAttackMultiplier = 2;
  EXPECT_NEAR(profile.IdleDps().ToDouble(), 2 * expected, expected * 1e-12);
  // The formulas read the live record: a reborn bonus shows at once.
  profile.userModel.total_reborn_game_stage = 100;
  EXPECT_NEAR(profile.IdleDps().ToDouble(), 4 * expected, expected * 1e-12);
}

}  // namespace
}  // namespace driftline
