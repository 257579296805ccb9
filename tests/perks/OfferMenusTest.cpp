// The bird's offer and the offline-earnings dialog with a scripted watch-video button: a
// video watched to the end runs the reward, a skipped or failed one runs nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MenuWorld.h"
#include "perks/BirdAdsConfirmationMenu.h"
#include "perks/IdleGoldMenu.h"
#include "perks/PerkCollection.h"
#include "perks/RewardedVideo.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using ::testing::ElementsAre;

// The watch-video button as the ad service drives it: Finish is a video watched to the end;
// a skipped or failed one never calls back.
class ScriptedVideo : public RewardedVideo {
 public:
  void Init(GameDelegate onShowAdsSuccess) override {
    reward_ = std::move(onShowAdsSuccess);
    ++inits;
  }
  void Finish() {
    // The callback is kept after the call, so a test can report the same video twice or after the
    // menu has closed. Before any Init this does nothing.
    if (reward_) reward_();
  }
  int inits = 0;

 private:
  GameDelegate reward_;
};

// Builds a perk that the bird's offer may draw. The duration is in seconds, and 0 makes a perk
// without a running time.
PerkModel AdPerk(int64_t id, int chance, float duration) {
  PerkModel perk;
  perk.id = id;
  perk.description = "perk_" + std::to_string(id) + "_desc";
  perk.isAdsPerk = true;
  perk.chanceOfGetting = chance;
  perk.duration = duration;
  return perk;
}

// The world shared by both dialogs' tests: a profile on temporary stores, a clock that stands
// still, and listeners that note what the menus announce. The directory is declared first so that
// it outlives the stores that keep their files in it.
class OfferMenusTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  engine::TestClock clock{engine::DateTime::FromParts(2026, 3, 14, 10, 0, 0, engine::DateTimeKind::Utc), 0};
  engine::ScopedClock scopedClock{clock};
  PlayerPrefSO profile{preferences, credentials};
  PerkCollection perks;
  frameworktest::MenuWorld world;
  ScriptedVideo video;
  std::vector<std::string> heard;
  std::vector<double> goldAdded;
  std::vector<int64_t> perksAdded;

  void SetUp() override {
    // A fixed seed makes the perk draws the same on every run.
    engine::Random::InitState(11);
    profile.ResetState();
    engine::GameObject& ear = *world.engine.scene().CreateGameObject("Ear");
    ChannelCatalogue& c = world.channels;
    // Three channels write into one list, so a test can check the order between them and not only
    // that each was raised. Gold and perks go to lists of their own because their values matter.
    Listen(ear, c.networkSaveMeEvent, [this](bool background) { heard.push_back(background ? "upload" : "save"); });
    Listen(ear, c.updateGemEvent, [this] { heard.push_back("gems"); });
    Listen(ear, c.showBirdAdsCompleteEvent, [this] { heard.push_back("bird free"); });
    Listen(ear, c.updateGoldEvent, [this](BigDouble gold) { goldAdded.push_back(gold.ToDouble()); });
    Listen(ear, c.addPerkEvent, [this](int64_t id) { perksAdded.push_back(id); });
    world.AddMenu("Hud", false);  // the bottom menu, so the back key reaches the dialogs
  }
  // Called at the end of a derived fixture's setup, once its menu has been added and wired.
  void StartMenus() {
    world.manager->Init();
    world.Open("Hud");
  }

  // Reads the record back from the preference store instead of the profile in memory, so it shows
  // what was really written. Without a stored record it parses an empty object.
  UserModel Saved() const { return UserModel::FromJsonText(preferences.GetString(PlayerPrefSO::USER_KEY, "{}")); }
  bool IsOpen(const std::string& id) const {
    std::vector<std::string> opened = world.Opened();
    return std::find(opened.begin(), opened.end(), id) != opened.end();
  }
};

// ---- the bird's offer ----

class BirdOfferTest : public OfferMenusTest {
 protected:
  BirdAdsConfirmationMenu* menu = nullptr;
  engine::Text* description = nullptr;
  engine::Text* duration = nullptr;

  // Each test calls this before Open with the catalogue it needs. The duration text sits on a
  // child object, so the menu can hide it without hiding itself.
  void Build(std::vector<PerkModel> catalogue) {
    perks.SetArray(std::move(catalogue));
    perks.Init();
    menu = world.AddMenu<BirdAdsConfirmationMenu>("BirdAdsConfirmationMenu");
    description = menu->gameObject().AddComponent<engine::Text>();
    // Needs the menu's transform as its parent, so it comes after AddMenu.
    duration = world.engine.scene().CreateGameObject("Duration", &menu->transform())->AddComponent<engine::Text>();
    menu->perkDescriptionText = description;
    menu->durationText = duration;
    menu->perkCollection = &perks;
    menu->playerPrefSO = &profile;
    menu->videoAdsButton = &video;
    ChannelCatalogue& c = world.channels;
    menu->showBirdAdsCompleteEvent = &c.showBirdAdsCompleteEvent;
    menu->addPerkEvent = &c.addPerkEvent;
    menu->networkSaveMeEvent = &c.networkSaveMeEvent;
    menu->updateGemEvent = &c.updateGemEvent;
    menu->updateGoldEvent = &c.updateGoldEvent;
    StartMenus();
  }
  void Open() { world.Open("BirdAdsConfirmationMenu"); }
};

TEST(BirdOfferDrawTest, EachRollLandsOnThePerkOfItsShareOfTheChances) {
  struct Case {
    std::vector<int> chances;  // of the ad perks 1, 2, 3 ...
    int rolls;
    std::vector<std::pair<int, int64_t>> expected;  // roll, perk
  };
  // Each perk owns as many rolls as its chance, counted up in catalogue order. With 50, 30 and 20,
  // perk 1 takes rolls 0 to 49, perk 2 takes 50 to 79 and perk 3 takes 80 to 99. A zero or
  // negative chance owns no roll and takes nothing from the sum, so in the last case all ten rolls
  // fall to perk 3.
  const Case cases[] = {
      {{50, 30, 20}, 100, {{0, 1}, {49, 1}, {50, 2}, {79, 2}, {80, 3}, {99, 3}}},
      // Less than 100 in all: the rolls stop at the sum, so none falls past the last perk.
      {{30, 20}, 50, {{0, 1}, {29, 1}, {30, 2}, {49, 2}}},
      // More than 100: the rolls stop at 100, the perk beyond is never drawn.
      {{60, 60, 10}, 100, {{59, 1}, {60, 2}, {99, 2}}},
      {{0, -5, 10}, 10, {{0, 3}, {9, 3}}},
  };
  for (const Case& c : cases) {
    PerkCollection perks;
    std::vector<PerkModel> all;
    // Ids start at 1, because a perk id of 0 means that nothing was drawn.
    for (std::size_t i = 0; i < c.chances.size(); ++i) all.push_back(AdPerk(int64_t(i + 1), c.chances[i], 60));
    perks.SetArray(all);
    perks.Init();
    SCOPED_TRACE(::testing::PrintToString(c.chances));
    EXPECT_EQ(BirdAdsConfirmationMenu::RollCount(perks), c.rolls);
    for (auto [roll, perk] : c.expected) EXPECT_EQ(BirdAdsConfirmationMenu::PerkForRoll(perks, roll), perk) << roll;
  }
}

TEST_F(BirdOfferTest, ChancesAddingUpToLessThanAHundredStillOfferAPerkEveryTime) {
  Build({AdPerk(1, 30, 60), AdPerk(2, 20, 60)});
  std::set<int64_t> offered;
  // Perk 1 holds 30 of the 50 rolls and perk 2 the other 20, so 200 openings leave practically no
  // chance of missing either.
  for (int i = 0; i < 200; ++i) {
    Open();
    ASSERT_NE(menu->perkID, 0) << "opening " << i;
    offered.insert(menu->perkID);
    // Closes the offer so that the next Open draws again.
    menu->CloseMenu();
  }
  EXPECT_THAT(offered, ElementsAre(1, 2));
}

TEST_F(BirdOfferTest, AWatchedVideoGrantsThePerkOnOfferOnce) {
  Build({AdPerk(7, 100, 30.5f)});
  Open();
  EXPECT_EQ(description->text(), "perk_7_desc");  // no localisation here: the key
  EXPECT_EQ(duration->text(), "30.5s");
  // Drops what was heard while opening, so the list below holds only what the video caused.
  heard.clear();

  video.Finish();
  ASSERT_NE(profile.userModel.GetPerk(7), nullptr);
  // The clock has not moved since the opening, so the end time can be compared exactly.
  EXPECT_EQ(profile.userModel.GetPerk(7)->endTime, clock.Now().AddSeconds(30.5));
  EXPECT_NE(Saved().GetPerk(7), nullptr) << "saved before it is announced";
  EXPECT_THAT(heard, ElementsAre("upload", "gems", "bird free"));
  // The gold channel is raised for a perk without gold as well, with an amount of 0.
  EXPECT_THAT(goldAdded, ElementsAre(0.0));
  EXPECT_THAT(perksAdded, ElementsAre(7));
  EXPECT_FALSE(IsOpen("BirdAdsConfirmationMenu"));

  // The offer is used up by the first report, so the perk list stays at one entry.
  video.Finish();  // the same video reported again
  EXPECT_THAT(perksAdded, ElementsAre(7));
}

TEST_F(BirdOfferTest, ASkippedVideoGrantsNothingAndClosingStillFreesTheBird) {
  Build({AdPerk(7, 100, 60)});
  Open();
  EXPECT_EQ(duration->text(), "60s");
  heard.clear();
  // Skipped or failed: the button never calls back. The player closes the offer.
  world.PressBack();
  EXPECT_EQ(profile.userModel.GetPerk(7), nullptr);
  EXPECT_TRUE(perksAdded.empty());
  // Closing must still raise this event, because the bird waits for it before it comes back;
  // nothing is saved, as nothing was granted.
  EXPECT_THAT(heard, ElementsAre("bird free"));
  video.Finish();  // a late report after the close
  EXPECT_TRUE(perksAdded.empty());
}

TEST_F(BirdOfferTest, AnInstantPerkPaysItsGoldAndShowsNoTime) {
  PerkModel gift = AdPerk(9, 100, 0);
  gift.instantLevelUpCostTimesGold = 5;
  Build({gift});
  Open();
  EXPECT_FALSE(duration->gameObject().activeSelf());
  // Worked out before the video, from the profile as it stands when the offer is made: five times
  // the cost of a level-up.
  const double pay = profile.userModel.LevelUpCost().ToDouble() * 5;
  video.Finish();
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), pay);
  EXPECT_THAT(goldAdded, ElementsAre(::testing::DoubleEq(pay)));
  // A perk without duration is paid at once and never stored as an active one.
  EXPECT_EQ(profile.userModel.GetPerk(9), nullptr);
}

// With nothing to draw, the menu closes itself while opening. It has to free the bird on this path
// too, or the bird would wait for an answer that cannot come.
TEST_F(BirdOfferTest, ACatalogueWithoutAdPerksClosesTheOfferAtOnce) {
  Build({});
  Open();
  EXPECT_FALSE(IsOpen("BirdAdsConfirmationMenu"));
  EXPECT_THAT(heard, ElementsAre("bird free"));
  EXPECT_TRUE(world.log->Contains(engine::LogLevel::Warning, "no ad perk"));
}

// ---- offline earnings ----

class IdleGoldTest : public OfferMenusTest {
 protected:
  IdleGoldMenu* menu = nullptr;
  engine::Text* amount = nullptr;
  engine::Image* bg = nullptr;
  engine::GameObject* note = nullptr;
  // Only the addresses of the two sprites are compared, so they need no picture.
  engine::Sprite normal;
  engine::Sprite doubled;

  void SetUp() override {
    // The base setup comes first: it resets the profile and adds the Hud that StartMenus opens.
    OfferMenusTest::SetUp();
    menu = world.AddMenu<IdleGoldMenu>("IdleGoldMenu", false);
    amount = menu->gameObject().AddComponent<engine::Text>();
    bg = world.engine.scene().CreateGameObject("GoldBg", &menu->transform())->AddComponent<engine::Image>();
    note = world.engine.scene().CreateGameObject("PerkNote", &menu->transform());
    menu->playerPrefSO = &profile;
    menu->updateGoldEvent = &world.channels.updateGoldEvent;
    menu->networkSaveMeEvent = &world.channels.networkSaveMeEvent;
    menu->idleGoldText = amount;
    menu->goldBg = bg;
    menu->doubleAmountPerkText = note;
    menu->goldNormalBgSprite = &normal;
    menu->goldDoubleBgSprite = &doubled;
    menu->videoAdsButton = &video;
    StartMenus();
  }
  // The seconds spent away travel as the data of the open event, so a test sets the length of the
  // absence here and leaves the clock alone.
  void Open(int64_t seconds) { world.channels.openAnotherMenuWithData.Raise("IdleGoldMenu", seconds); }
};

// Stage 0 (an ordinary fish of 10 hit points caps the rate at 10 a second); a new record's
// attack is 1.5, so automatic attacks give the idle damage per second.
TEST_F(IdleGoldTest, TheOfferCountsTenHoursAtMostAtTheCappedRateTimesThePerk) {
  struct Case {
    const char* what;
    int64_t away;
    float attacksPerSecond;
    float idleGoldMultiplier;
    double gold;
  };
  // Three attacks a second at 1.5 damage make 4.5 gold a second, and 7200 s of that make 32400.
  // Forty attacks make 60, cut to 10, hence 72000. Twenty hours are cut to 36000 s, which gives
  // 162000, while 301 s give 1354.5.
  const Case cases[] = {
      {"two hours at 4.5 a second", 7200, 3, 1, 32400},
      {"a rate of 60 capped at one fish a second", 7200, 40, 1, 72000},
      {"twenty hours count as ten", 72000, 3, 1, 162000},
      {"just over five minutes", 301, 3, 1, 1354.5},
      {"the idle-gold perk doubles it", 7200, 3, 2, 64800},
      {"a clock set back pays nothing", -3600, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values have to be set before Open, as the offer is worked out when the menu opens.
    profile.combinedAttacksPerSecond = c.attacksPerSecond;
    profile.combinedIdleGoldMultiplier = c.idleGoldMultiplier;
    Open(c.away);
    EXPECT_DOUBLE_EQ(menu->goldToBeEarned.ToDouble(), c.gold);
    std::string shown;
    // The expected label comes from the profile's own formatter, so this checks which amount is
    // shown and not how amounts are written.
    profile.AppendAmount(BigDouble(c.gold), shown);
    EXPECT_EQ(amount->text(), shown);
    EXPECT_EQ(bg->sprite, c.idleGoldMultiplier > 1 ? &doubled : &normal);
    EXPECT_EQ(note->activeSelf(), c.idleGoldMultiplier > 1);
    // Closing drops the unclaimed amount. Left open, the next case would add to it.
    menu->CloseMenu();
  }
}

TEST_F(IdleGoldTest, AClaimPaysOnceSavesAndCloses) {
  profile.combinedAttacksPerSecond = 3;
  Open(7200);
  ASSERT_TRUE(IsOpen("IdleGoldMenu"));
  menu->ClaimGold();
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), 32400);
  // Memory and store must agree after the claim, so a restart cannot lose the gold.
  EXPECT_DOUBLE_EQ(Saved().gold.ToDouble(), 32400);
  EXPECT_THAT(heard, ElementsAre("upload"));
  EXPECT_THAT(goldAdded, ElementsAre(32400.0));
  EXPECT_FALSE(IsOpen("IdleGoldMenu"));

  // The claim has emptied the offer, so neither a second press nor a late video finds anything to
  // pay or announce.
  menu->ClaimGold();  // a second press in the same frame
  video.Finish();  // or a video reported after the claim
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), 32400);
  EXPECT_EQ(goldAdded.size(), 1u);
}

TEST_F(IdleGoldTest, AWatchedVideoPaysTwiceTheOfferAndOnlyOnce) {
  profile.combinedAttacksPerSecond = 3;
  profile.combinedIdleGoldMultiplier = 2;
  Open(7200);
  video.Finish();
  // The base is 7200 s at 4.5, or 32400. The perk makes the offer 64800 and the video doubles that
  // to 129600.
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), 4 * 32400) << "perk and video: four times the base";
  video.Finish();
  EXPECT_THAT(goldAdded, ElementsAre(4 * 32400.0));
}

TEST_F(IdleGoldTest, AVideoNotWatchedToTheEndLeavesTheOfferAsItWas) {
  profile.combinedAttacksPerSecond = 3;
  Open(7200);
  // Skipped or failed: no call back. The back key does not throw the gold away either.
  world.PressBack();
  // Unlike the bird's offer, this dialog stays open on the back key, and the gold can still be
  // claimed.
  EXPECT_TRUE(IsOpen("IdleGoldMenu"));
  EXPECT_DOUBLE_EQ(menu->goldToBeEarned.ToDouble(), 32400);
  menu->ClaimGold();
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), 32400);
}

// The limit applies to the sum of the absences, not to each one. 10800 s and 600 s give 11400 s,
// or 51300 gold; another 32400 s would make 43800 s, which is cut to 36000 s, or 162000 gold.
// After the claim the count starts again, so 600 s give 2700.
TEST_F(IdleGoldTest, AnotherAbsenceOverAnOpenOfferAddsToIt) {
  profile.combinedAttacksPerSecond = 3;
  Open(3 * 3600);
  Open(600);  // sent to the background over the dialog, back ten minutes later
  EXPECT_DOUBLE_EQ(menu->goldToBeEarned.ToDouble(), (3 * 3600 + 600) * 4.5);
  Open(9 * 3600);
  EXPECT_DOUBLE_EQ(menu->goldToBeEarned.ToDouble(), 36000 * 4.5) << "ten hours at most in all";
  menu->ClaimGold();
  Open(600);  // a new offer after the claim starts from nothing
  EXPECT_DOUBLE_EQ(menu->goldToBeEarned.ToDouble(), 600 * 4.5);
}

// Closing from outside ends the offer without paying it. The video's callback and the claim can
// still be called afterwards, and both must leave the gold at zero.
TEST_F(IdleGoldTest, AnOfferClosedWithoutAClaimPaysNothingLater) {
  profile.combinedAttacksPerSecond = 3;
  Open(7200);
  world.channels.closeAllMenusEvent.Raise();  // a reborn closes every screen
  ASSERT_FALSE(IsOpen("IdleGoldMenu"));
  video.Finish();
  menu->ClaimGold();
  EXPECT_TRUE(profile.userModel.gold.Equals(BigDouble::Zero));
}

}  // namespace
}  // namespace driftline
