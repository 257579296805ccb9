// The follower purchases in the spending autoplay.
#include <gtest/gtest.h>

#include <memory>

#include "FollowerCandidates.h"
#include "SpendStrategy.h"
#include "companions/FollowerCollection.h"
#include "companions/FollowerManager.h"
#include "core/PlayerPrefSO.h"
#include "e2e/GameFixture.h"

namespace driftline {
namespace {

class FollowerCandidatesTest : public e2e::GameFixture {
 protected:
  void SetUp() override {
    StartGame();
    DismissTutorial();
    spender = std::make_unique<SpendStrategy>(*game);
    base = spender->Candidates().size();
    AddFollowerCandidates(*spender, *game, 8);
  }
  void Play() {
    spender->Frame();
    Step(1);
  }
  // The pull's own levels priced out of reach, so gold goes to the followers.
  void PriceOutThePull() {
    User().SetLevel(3000);
    User().SetFishingRodLevel(3000);
  }
  size_t Available() {
    size_t n = 0;
    for (size_t i = base; i < spender->Candidates().size(); ++i) n += spender->Candidates()[i].available() ? 1 : 0;
    return n;
  }

  std::unique_ptr<SpendStrategy> spender;
  size_t base = 0;
};

TEST_F(FollowerCandidatesTest, EachKindJoinsAndIsOfferedOnceTheOneBeforeIsOwned) {
  EXPECT_EQ(spender->Candidates().size() - base, Assets().followerCollection.Array().size());
  EXPECT_EQ(Available(), 1u);
  PriceOutThePull();
  User().gold = BigDouble(99.0);
  Play();
  EXPECT_EQ(User().GetFollower(1), nullptr);

  // Bought through the row's button handler: recorded, paid, its actor on screen.
  User().gold = BigDouble(100.0);
  Assets().channels.updateGoldEvent.Raise(BigDouble(1.0));
  Play();
  ASSERT_NE(User().GetFollower(1), nullptr);
  EXPECT_EQ(User().gold, BigDouble::Zero);
  EXPECT_EQ(Parts().followerManager->Followers().size(), 1u);
  EXPECT_EQ(Available(), 2u);  // its level-up and the next kind

  // The first's level-up (0.0286 DPS for 110, 3.25e-5 an 8-tap pull a gold) beats the second
  // kind (25.6 DPS for 102 400, 3.13e-5); its next one (for 121, 2.95e-5) does not.
  const FollowerModel& first = *Assets().followerCollection.Get(1);
  User().gold = BigDouble(102400.0) + first.LevelUpCost(0);
  Assets().channels.updateGoldEvent.Raise(BigDouble(1.0));
  Play();
  EXPECT_EQ(User().GetFollower(1)->Level(), 1);
  ASSERT_NE(User().GetFollower(2), nullptr);
  EXPECT_EQ(Parts().followerManager->Followers().size(), 2u);
  EXPECT_LT(User().gold, first.LevelUpCost(1));
}

TEST_F(FollowerCandidatesTest, AFollowerAtTheTopLevelIsNoLongerOnOffer) {
  User().AddFollower(1);
  User().GetFollower(1)->SetLevel(FollowerCollection::MAX_LEVEL - 1);
  User().AddFollower(2);
  EXPECT_EQ(Available(), 2u);  // the second's level-up and the third kind
  PriceOutThePull();
  User().gold = BigDouble(1e300);
  Assets().channels.updateGoldEvent.Raise(BigDouble(1.0));
  Play();
  EXPECT_EQ(User().GetFollower(1)->Level(), FollowerCollection::MAX_LEVEL - 1);
  EXPECT_NE(User().GetFollower(3), nullptr);  // the gold went to the others
}

}  // namespace
}  // namespace driftline
