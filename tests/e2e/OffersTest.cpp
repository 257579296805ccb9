// The visiting bird and the offline gold, played through the composed game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/PlayerPrefSO.h"
#include <nlohmann/json.hpp>

#include "device/PreferenceStore.h"
#include "device/AdService.h"
#include "device/AdVideoPlayer.h"
#include "e2e/GameFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MenuManager.h"
#include "localization/LocalizationService.h"
#include "perks/BirdAdsConfirmationMenu.h"
#include "perks/BirdController.h"
#include "perks/IdleGoldMenu.h"
#include "perks/PerkCollection.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

// The shipped catalogue's perks this file plays with.
constexpr int64_t AUTO_REEL = 4;  // 5 automatic pulls a second
constexpr int64_t IDLE_RICHES = 5;  // idle gold x2 for four hours

// Tests here follow one pattern: play a little, close the game, move the clock while it is closed,
// and start again on the same folder. The helpers below cover the steps of that pattern and the
// taps on menus.
class OffersTest : public GameFixture {
 protected:
  bool IsOpen(const std::string& id) {
    for (const std::string& open : Parts().menuManager->AllOpenedMenus()) {
      if (open == id) return true;
    }
    return false;
  }
  void TapControl(const engine::Component& control) {
    engine::UiRect r = control.GetComponent<engine::RectTransform>()->screenRect();
    Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  engine::Button& Find(const engine::Component& menu, const std::string& name) {
    // Inactive buttons are searched too, and the first one with the name wins.
    for (engine::Button* button : menu.gameObject().GetComponentsInChildren<engine::Button>(true)) {
      if (button->gameObject().name() == name) return *button;
    }
    // ADD_FAILURE does not stop the test and a reference has to be returned, so another button of
    // the menu is given back and the test runs on, already failed.
    ADD_FAILURE() << "no button " << name;
    return *menu.GetComponentInChildren<engine::Button>(true);
  }

  void RunPerk(int64_t id) {
    // The perk goes into the record and the store before the event tells the rest of the game
    // about it by id.
    User().AddPerk(*Assets().perkCollection.Get(id));
    Assets().playerPrefSO.SaveUserInPlayerPref();
    Assets().channels.addPerkEvent.Raise(id);
  }
  // The closed game's perks run well past the absences tested: a day ahead in the record.
  void LengthenStoredPerks() {
    // Works on the stored record directly and needs the game closed: a running game holds its own
    // copy and would write it over this change when it closes.
    device::PreferenceStore stored(folder.Path() / "preferences.db");
    auto record = nlohmann::ordered_json::parse(stored.GetString(PlayerPrefSO::USER_KEY));
    std::string end;
    // 24 hours from now is beyond the longest absence tested, 20 hours, so the perks are still
    // running at the return and do not limit the gold.
    clock.Now().AddSeconds(24 * 3600).AppendRoundTripString(end);
    for (auto& perk : record["user_perks"]) perk["end_time"] = end;
    stored.SetString(PlayerPrefSO::USER_KEY, record.dump());
  }
  // A new player who earns 7.5 gold a second while away (attack 1.5, five pulls a second),
  // the game closed.
  void PlayAndLeave(std::initializer_list<int64_t> perks = {AUTO_REEL}) {
    StartGame();
    DismissTutorial();
    for (int64_t id : perks) RunPerk(id);
    // The absence starts here, as closing stamps the last online time. The clock stands still
    // until the test advances it.
    QuitGame();
    LengthenStoredPerks();
  }
  IdleGoldMenu& IdleGold() { return *Parts().idleGoldMenu; }
  double Gold() { return User().gold.ToDouble(); }
};

// `gold` is looked at only when `offered` is true. `seconds` may be negative, for a clock that was
// set back.
struct Away {
  const char* what;
  double seconds;
  bool offered;
  double gold;
};
// googletest finds this function by the argument's type and prints the case by its words in
// failure messages, not as raw bytes.
void PrintTo(const Away& away, std::ostream* out) { *out << away.what; }

class ComingBackTest : public OffersTest, public ::testing::WithParamInterface<Away> {};

TEST_P(ComingBackTest, ShowsTheGoldEarnedWhileAwayAndPaysItOnClaim) {
  const Away& c = GetParam();
  PlayAndLeave();
  // The clock moves without frames, so the game sees the whole absence at once at its next start.
  clock.AdvanceSeconds(c.seconds);
  StartGame();
  ASSERT_EQ(IsOpen("IdleGoldMenu"), c.offered);
  // With no offer open there is nothing to claim, and the case ends here.
  if (!c.offered) return;
  // Three hours are 10800 seconds, and at 7.5 a second that makes 81000.
  EXPECT_DOUBLE_EQ(IdleGold().goldToBeEarned.ToDouble(), c.gold);
  std::string shown;
  Assets().playerPrefSO.AppendAmount(BigDouble(c.gold), shown);
  EXPECT_EQ(IdleGold().idleGoldText->text(), shown);
  // The doubling note belongs to the idle gold perk, which this player does not have.
  EXPECT_FALSE(IdleGold().doubleAmountPerkText->activeInHierarchy());

  const double before = Gold();
  TapControl(Find(IdleGold(), "ClaimButton"));
  EXPECT_FALSE(IsOpen("IdleGoldMenu"));
  // The automatic pulls may land a fish of 10 gold meanwhile.
  EXPECT_GE(Gold() - before, c.gold);
  EXPECT_LE(Gold() - before, c.gold + 10);
}

INSTANTIATE_TEST_SUITE_P(Absences, ComingBackTest,
                         ::testing::Values(Away{"five minutes are not enough", 300, false, 0},
                                           Away{"three hours at 7.5 a second", 3 * 3600, true, 81000},
                                           Away{"twenty hours count as ten", 20 * 3600, true, 270000},
                                           Away{"a clock set back two hours", -2 * 3600, false, 0}),
                         [](const ::testing::TestParamInfo<Away>& info) {
                           // Test names may hold letters and digits but no spaces, so the index is
                           // used and the words are left to PrintTo.
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(OffersTest, TheIdleGoldPerkDoublesTheOfferAndShowsIt) {
  PlayAndLeave({AUTO_REEL, IDLE_RICHES});
  clock.AdvanceSeconds(3 * 3600);
  StartGame();
  ASSERT_TRUE(IsOpen("IdleGoldMenu"));
  // Same absence as in the plain three-hour case, so the factor of two can come from the perk
  // alone.
  EXPECT_DOUBLE_EQ(IdleGold().goldToBeEarned.ToDouble(), 2 * 81000);
  EXPECT_TRUE(IdleGold().doubleAmountPerkText->activeInHierarchy());
  EXPECT_EQ(IdleGold().goldBg->sprite, Assets().SpriteAt("ui/idle_gold_bg_double.svg"));
}

// The claim is saved with the record; the game killed before its next pause (no stamp of
// the last online time) does not offer the same hours again.
TEST_F(OffersTest, AClaimSurvivesAKillAndIsNotOfferedAgain) {
  PlayAndLeave();
  clock.AdvanceSeconds(3 * 3600);
  StartGame();
  ASSERT_TRUE(IsOpen("IdleGoldMenu"));
  TapControl(Find(IdleGold(), "ClaimButton"));
  // Read after the claim, so it includes any fish landed meanwhile and can be compared exactly
  // after the restart.
  const double claimed = Gold();
  ASSERT_GE(claimed, 81000);

  // What the stores hold at the moment of the kill; closing would stamp and save again.
  std::string record;
  std::string lastOnline;
  {
    // The inner scope closes this handle before the game shuts down and writes to the same file.
    device::PreferenceStore stored(folder.Path() / "preferences.db");
    record = stored.GetString(PlayerPrefSO::USER_KEY);
    lastOnline = stored.GetString(PlayerPrefSO::LAST_ONLINE_TIME_KEY);
  }
  // The test cannot kill the game, so it closes it normally and then puts the two saved values
  // back over what closing wrote.
  QuitGame();
  {
    device::PreferenceStore stored(folder.Path() / "preferences.db");
    stored.SetString(PlayerPrefSO::USER_KEY, record);
    stored.SetString(PlayerPrefSO::LAST_ONLINE_TIME_KEY, lastOnline);
  }
  // Counted from the old stamp the player has now been away for three hours and a minute, long
  // enough for a new offer unless the claim itself was recorded.
  clock.AdvanceSeconds(60);
  StartGame();
  EXPECT_FALSE(IsOpen("IdleGoldMenu")) << "the claimed hours came back";
  EXPECT_DOUBLE_EQ(Gold(), claimed);
}

struct VideoCase {
  const char* what;
  device::ShowResult outcome;
};
void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.what; }
// Shared by the idle gold and the bird tests, so both go through the same three ways a video can
// end.
const auto VIDEO_OUTCOMES = ::testing::Values(VideoCase{"finished", device::ShowResult::Finished},
                                              VideoCase{"skipped", device::ShowResult::Skipped},
                                              VideoCase{"failed", device::ShowResult::Failed});
// The words serve as test names here, so they must stay single words without spaces or
// punctuation.
std::string VideoCaseName(const ::testing::TestParamInfo<VideoCase>& info) { return info.param.what; }

class DoubledClaimTest : public OffersTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(DoubledClaimTest, AWatchedVideoPaysTheOfferTwiceAndAnyOtherEndLeavesItOpen) {
  const bool watched = GetParam().outcome == device::ShowResult::Finished;
  PlayAndLeave();
  clock.AdvanceSeconds(3 * 3600);
  StartGame();
  ASSERT_TRUE(IsOpen("IdleGoldMenu"));
  // The outcome has to be in place before the tap that starts the video.
  Assets().services.scriptedVideos.outcomes = {GetParam().outcome};
  const double before = Gold();
  TapControl(Find(IdleGold(), "ClaimDoubleButton"));
  // Time for the scripted video to end and its result to reach the menu.
  StepSeconds(3);
  EXPECT_EQ(Assets().services.scriptedVideos.Played(), 1);
  EXPECT_EQ(IsOpen("IdleGoldMenu"), !watched);
  if (watched) {
    EXPECT_GE(Gold() - before, 2 * 81000);
    // The margin of 50 allows for five fish of 10 gold.
    EXPECT_LE(Gold() - before, 2 * 81000 + 50);  // and the fish of the automatic pulls
    return;
  }
  EXPECT_LE(Gold() - before, 50) << "no gold for a video not watched to the end";
  // The offer left open still pays the plain amount. `before` was read ahead of the video, so the
  // margin covers the fish of both stretches.
  TapControl(Find(IdleGold(), "ClaimButton"));
  EXPECT_GE(Gold() - before, 81000);
  EXPECT_LE(Gold() - before, 81000 + 50);
}

INSTANTIATE_TEST_SUITE_P(Videos, DoubledClaimTest, VIDEO_OUTCOMES, VideoCaseName);

// ---- the bird ----

class BirdTest : public OffersTest {
 protected:
  BirdController& Bird() { return *Parts().bird; }
  BirdAdsConfirmationMenu& Offer() { return *Parts().birdAdsConfirmationMenu; }
  // The bird's collider is on just while it can be tapped, which makes it the sign that a visit
  // has begun.
  bool Tappable() { return Bird().boxCollider2D->enabled(); }
  // Steps until the bird can be tapped and has flown a little; false after two minutes.
  bool WaitForTheBird() {
    // 120 x 60 frames of 1/60 s are the two minutes. The state is read again after the extra half
    // second, so a visit that has ended by then counts as none.
    for (int i = 0; i < 120 * 60 && !Tappable(); ++i) Step(1);
    Step(30);
    return Tappable();
  }
  // The bird moves, so ask for the point right before tapping; the conversion to Vector2 drops the
  // depth.
  engine::Vector2 BirdOnScreen() {
    return engine::Vector2(Parts().camera->WorldToScreenPoint(Bird().transform().position()));
  }
};

TEST_F(BirdTest, TheBirdVisitsIsTappedOffersAPerkAndLeavesWhenTheOfferCloses) {
  StartGame();
  DismissTutorial();
  ASSERT_TRUE(WaitForTheBird());
  const engine::Vector3 seen = Bird().transform().position();
  EXPECT_GT(seen.y, 1.5f) << "in the sky, clear of the water's taps";
  Tap(BirdOnScreen());
  ASSERT_TRUE(IsOpen("BirdAdsConfirmationMenu"));
  // Which perk is offered is not fixed by the test, so it is looked up from the open menu.
  const PerkModel* perk = Assets().perkCollection.Get(Offer().perkID);
  ASSERT_NE(perk, nullptr);
  EXPECT_TRUE(perk->isAdsPerk);
  EXPECT_EQ(Offer().perkDescriptionText->text(), Assets().localization->GetTextByKey(perk->description));

  StepSeconds(90);  // the offer stays; the bird has gone and does not come back meanwhile
  EXPECT_FALSE(Tappable());
  // Away from the view it waits at its starting place; the small tolerance is for float rounding
  // and movement.
  EXPECT_NEAR(Bird().transform().position().x, Bird().startPos.x, 0.05f);

  TapControl(Find(Offer(), "CloseButton"));
  EXPECT_FALSE(IsOpen("BirdAdsConfirmationMenu"));
  EXPECT_EQ(User().GetPerk(perk->id), nullptr) << "closing grants nothing";
  EXPECT_TRUE(WaitForTheBird()) << "the bird comes back after the offer closed";
}

TEST_F(BirdTest, TapsOnTheWaterNeverReachTheBird) {
  StartGame();
  DismissTutorial();
  // Five minutes of steady pulls, as the autoplay makes them, through several visits.
  for (int i = 0; i < 5 * 60 * 4; ++i) {
    Tap();
    Step(13);
  }
  EXPECT_FALSE(IsOpen("BirdAdsConfirmationMenu"));
}

}  // namespace
}  // namespace driftline::e2e

namespace driftline::e2e {
namespace {

class BirdVideoTest : public BirdTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(BirdVideoTest, TheOfferedPerkIsTheirsOnlyForAVideoWatchedToTheEnd) {
  const bool watched = GetParam().outcome == device::ShowResult::Finished;
  StartGame();
  DismissTutorial();
  ASSERT_TRUE(WaitForTheBird());
  Tap(BirdOnScreen());
  ASSERT_TRUE(IsOpen("BirdAdsConfirmationMenu"));
  // Read and copied before the video, so the checks below hold whatever the menu carries
  // afterwards.
  const PerkModel perk = *Assets().perkCollection.Get(Offer().perkID);
  const double gems = User().gem.ToDouble();
  const double gold = Gold();
  // Worked out ahead from the level-up cost at this moment; a perk with a factor of 0 promises no
  // gold.
  const double goldGift = User().LevelUpCost().ToDouble() * perk.instantLevelUpCostTimesGold;

  Assets().services.scriptedVideos.outcomes = {GetParam().outcome};
  TapControl(Find(Offer(), "WatchVideoButton"));
  StepSeconds(3);
  EXPECT_EQ(Assets().services.scriptedVideos.Played(), 1);
  EXPECT_EQ(IsOpen("BirdAdsConfirmationMenu"), !watched);
  if (watched) {
    // The offered perk may be of either sort. An instant one pays out at once: gems are compared
    // exactly, gold only from below, since a catch may add to it.
    if (perk.IsInstant()) {
      EXPECT_DOUBLE_EQ(User().gem.ToDouble(), gems + perk.instantGem);
      EXPECT_GE(Gold() - gold, goldGift);
    } else {
      // A timed perk has to be both in the record, which is saved, and among the active ones,
      // which take effect now.
      ASSERT_NE(User().GetPerk(perk.id), nullptr);
      EXPECT_EQ(Assets().playerPrefSO.activePerks.count(perk.id), 1u);
      EXPECT_TRUE(Parts().inGameUi->perkBg->activeSelf()) << "the HUD shows the ad perk's bar";
    }
  } else {
    EXPECT_EQ(User().GetPerk(perk.id), nullptr);
    EXPECT_DOUBLE_EQ(User().gem.ToDouble(), gems);
    // After a video not watched to the end the offer is still open, and the bird stays away until
    // it closes.
    TapControl(Find(Offer(), "CloseButton"));
  }
  EXPECT_TRUE(WaitForTheBird()) << "the bird comes back either way";
}

INSTANTIATE_TEST_SUITE_P(Videos, BirdVideoTest, VIDEO_OUTCOMES, VideoCaseName);

}  // namespace
}  // namespace driftline::e2e
