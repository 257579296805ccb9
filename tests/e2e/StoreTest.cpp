// The gem shop, its packs and videos, on the composed game with scripted store and ad service.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/PerkModel.h"
#include "core/PlayerPrefSO.h"
#include "device/LocalPurchaseService.h"
#include "device/ReceiptSigner.h"
#include "e2e/GameFixture.h"
#include "support/ReadFile.h"
#include "support/SyncWatch.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MenuManager.h"
#include "framework/MessageMenu.h"
#include "localization/LocalizationService.h"
#include "perks/PerkCollection.h"
#include "primitives/Listen.h"
#include "screens/InGameUi.h"
#include "store/NotEnoughGemMenu.h"
#include "store/PerkItem.h"
#include "store/PurchaseButton.h"
#include "store/PurchaseMenu.h"
#include "store/TestPaymentSheet.h"
#include "store/TestVideoPanel.h"
#include "store/WatchAdsForGemItem.h"

namespace driftline::e2e {
namespace {

namespace fs = std::filesystem;
using device::PaymentOutcome;

constexpr const char* PACK_550 = "driftline.gems_550";

// Drives the shop by taps on the screen and reads the result from the player's record, the saved
// preferences and the store. The helpers look up menus and services on each call, so none of them
// keeps a pointer across a QuitGame and StartGame.
class StoreTest : public GameFixture {
 protected:
  void StartPlaying() {
    StartGame();
    DismissTutorial();
  }
  // The middle of the component's rectangle on the screen: a corner at {10, 20} with a size of 100
  // by 40 gives {60, 40}. The object must carry a RectTransform.
  static engine::Vector2 Centre(const engine::Component& c) {
    engine::UiRect r = c.GetComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void TapOn(const engine::Component& c) {
    Tap(Centre(c));
    Step(2);  // the store and the ad service answer on the frames after
  }
  bool IsOpen(const char* id) {
    const auto& opened = Parts().menuManager->AllOpenedMenus();
    return std::find(opened.begin(), opened.end(), id) != opened.end();
  }
  // This lookup and the next need the composed game to hold a menu of that id and type.
  PurchaseMenu& Shop() { return *dynamic_cast<PurchaseMenu*>(Parts().menuManager->FindMenu("PurchaseMenu")); }
  NotEnoughGemMenu& NotEnough() {
    return *dynamic_cast<NotEnoughGemMenu*>(Parts().menuManager->FindMenu("NotEnoughGemMenu"));
  }
  // Through the HUD's shop button.
  void OpenShop() {
    engine::Transform& hud = Parts().inGameUi->transform();
    for (int i = 0; i < hud.childCount(); ++i) {
      engine::GameObject& child = hud.GetChild(i)->gameObject();
      if (child.name() == "ShopButton") TapOn(*child.GetComponent<engine::Button>());
    }
    // A failed ASSERT leaves just this helper, so the calling test still runs on. With no child
    // named "ShopButton" nothing is tapped and the failure shows up here.
    ASSERT_TRUE(IsOpen("PurchaseMenu"));
  }
  // An unknown id fails the test but still has to return a reference, so the first button stands
  // in for it. The list must therefore hold at least one button.
  PurchaseButton& PackButton(const char* id) {
    for (PurchaseButton* button : Shop().purchaseButtons) {
      if (button->iapModel.id == id) return *button;
    }
    ADD_FAILURE() << id;
    return *Shop().purchaseButtons.front();
  }
  void Buy(const char* id, PaymentOutcome outcome = PaymentOutcome::Paid) {
    // Queued before the tap, because the frames stepped inside TapOn already let the store ask for
    // its answer.
    Assets().services.scriptedPayments.outcomes.push_back(outcome);
    TapOn(PackButton(id));
  }
  double Gems() { return User().gem.ToDouble(); }
  std::size_t Receipts() { return User().ReceiptList().size(); }
  // The record as the next start reads it.
  nlohmann::json Saved() { return nlohmann::json::parse(Assets().preferences.GetString(PlayerPrefSO::USER_KEY, "{}")); }
  fs::path Ledger() { return folder.Path() / device::LocalPurchaseService::LEDGER_FILE; }
  const device::LocalPurchaseService& Store() { return *Assets().services.purchaseService; }
};

TEST_F(StoreTest, APackBoughtInTheShopIsCreditedSavedWithItsSignedReceiptAndConfirmed) {
  StartPlaying();
  OpenShop();
  EXPECT_EQ(PackButton(PACK_550).priceText->text(), "$4.99");
  EXPECT_EQ(PackButton(PACK_550).discountText->text(), "-10%");
  Buy(PACK_550);

  EXPECT_EQ(Gems(), 550);
  EXPECT_EQ(Shop().gemText->text(), "550");
  ASSERT_EQ(Receipts(), 1u);
  const nlohmann::json saved = Saved();
  EXPECT_EQ(saved["gem_str"], "550");
  ASSERT_EQ(saved["receipts"].size(), 1u);
  const nlohmann::json& receipt = saved["receipts"][0];
  EXPECT_EQ(receipt["TransactionID"], User().ReceiptList()[0].TransactionID);
  // The payload is JSON text held in a JSON string, so it is parsed a second time. The signature
  // covers the inner "json" text exactly as stored; verifying a re-serialized copy could fail on
  // spacing or key order alone.
  const nlohmann::json payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
  std::string error;
  const auto key = Assets().services.purchaseService->Signer().PublicKey(error);
  ASSERT_TRUE(key) << error;
  EXPECT_TRUE(
      device::ReceiptSigner::Verify(payload["json"].get<std::string>(), payload["signature"].get<std::string>(), *key));
  // An empty list means the store has heard the confirmation and has nothing to deliver again.
  EXPECT_TRUE(Store().UnconfirmedTransactions().empty());
}

// Keeps a watch on the game's file writes from before the game starts. A derived class's members
// are destroyed before the base destructor runs, so the destructor here has to quit the game
// itself while the watch is still alive.
class StoreDurabilityTest : public StoreTest {
 protected:
  ~StoreDurabilityTest() override { QuitGame(); }  // the game's files close before the watch goes
  testsupport::SyncWatch watch;
};

// The store stops delivering a purchase once it is confirmed: a power cut after that must not
// take the gems back, so the record holding them is on disk by then.
TEST_F(StoreDurabilityTest, APurchaseIsOnDiskBeforeTheStoreHearsItIsDelivered) {
  StartPlaying();
  OpenShop();
  Buy(PACK_550);
  ASSERT_EQ(Gems(), 550);
  // Makes sure the confirmation has gone through; before that point unflushed data would not yet
  // break the rule under test.
  ASSERT_TRUE(Store().UnconfirmedTransactions().empty());
  EXPECT_EQ(watch.Unflushed(), "");
}

TEST_F(StoreTest, ACancelledOrDeclinedPaymentChangesNothing) {
  StartPlaying();
  OpenShop();
  for (PaymentOutcome outcome : {PaymentOutcome::Cancelled, PaymentOutcome::Declined}) {
    Buy(PACK_550, outcome);
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(Receipts(), 0u);
  }
  // The restart reads the record back from the preferences, so this also covers what was saved,
  // not just what the running game shows.
  QuitGame();
  StartGame();
  EXPECT_EQ(Gems(), 0);
}

TEST_F(StoreTest, APendingPaymentIsCreditedAtTheNextStart) {
  StartPlaying();
  OpenShop();
  Buy(PACK_550, PaymentOutcome::Pending);
  EXPECT_EQ(Gems(), 0);
  QuitGame();
  StartGame();
  // The delivery comes on the frames after the start, not during it.
  Step(2);
  EXPECT_EQ(Gems(), 550);
  EXPECT_EQ(Receipts(), 1u);
  EXPECT_EQ(Saved()["gem_str"], "550");
  // A second delivery of the same payment would show here as 1100 gems.
  QuitGame();
  StartGame();  // and only once
  Step(2);
  EXPECT_EQ(Gems(), 550);
}

// The game is killed after the record with the gems and the receipt was saved and before
// the store heard the confirmation: the store delivers the purchase again at the next start,
// and it is credited once.
TEST_F(StoreTest, APurchaseKilledBetweenCreditAndConfirmationComesBackAndIsCreditedOnce) {
  StartPlaying();
  OpenShop();
  std::string ledgerBeforeConfirmation;
  engine::GameObject* watcher = game->Scene().CreateGameObject("Watcher");
  Listen(*watcher, Assets().channels.networkSaveMeEvent, [&](bool) {
    // Keeps the ledger from the first save event, when the gems are credited but the store is not
    // yet told. Without the empty test a later save would replace it with a ledger from after the
    // confirmation.
    if (ledgerBeforeConfirmation.empty()) ledgerBeforeConfirmation = testsupport::ReadFile(Ledger());
  });
  Buy(PACK_550);
  // Guards the test's own setup: if the copied ledger did not hold the completed payment, the
  // restart would have nothing to deliver and the checks below would prove nothing.
  ASSERT_NE(ledgerBeforeConfirmation.find("completed"), std::string::npos);
  QuitGame();
  {
    // Put back after the game has quit, so the running store cannot write over it. The inner block
    // closes the stream, which gets the text into the file before the next start reads it.
    std::ofstream restored(Ledger(), std::ios::trunc);
    restored << ledgerBeforeConfirmation;
  }

  StartGame();
  Step(2);
  // The record already holds this purchase, so the repeated delivery adds nothing: a second credit
  // would give 1100 gems and two receipts.
  EXPECT_EQ(Gems(), 550);
  EXPECT_EQ(Receipts(), 1u);
  EXPECT_TRUE(Store().UnconfirmedTransactions().empty());
  QuitGame();
  StartGame();
  Step(2);
  EXPECT_EQ(Gems(), 550);
}

TEST_F(StoreTest, TheRemoveAdsPackSetsTheFlagAndBuyingItAgainChangesNothing) {
  StartPlaying();
  OpenShop();
  Buy("driftline.remove_ads");
  EXPECT_TRUE(User().can_skip_ads);
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Receipts(), 1u);
  Buy("driftline.remove_ads");
  EXPECT_EQ(Receipts(), 1u);
  // Two outcomes were queued but one payment was presented, so the second tap was turned away
  // before it reached the payment step.
  EXPECT_EQ(Assets().services.scriptedPayments.Presented(), 1);
}

TEST_F(StoreTest, GemsForVideosUpToTheDailyLimitAndAgainTheNextDay) {
  StartPlaying();
  OpenShop();
  WatchAdsForGemItem& item = *Shop().watchAdsForGemItem;
  EXPECT_EQ(item.limitText->text(), "0/10");
  // Two taps more than the limit: twelve in all, of which ten pay 10 gems each, and the last two
  // must leave the total at 100.
  for (int i = 0; i < UserModel::WATCH_ADS_FOR_GEM_DAILY_LIMIT + 2; ++i) {
    TapOn(*item.button);
    StepSeconds(2);  // waits for the next video, plays it
  }
  EXPECT_EQ(Gems(), 100);
  EXPECT_EQ(item.limitText->text(), "10/10");
  EXPECT_FALSE(item.button->interactable());

  Shop().CloseMenu();
  clock.AdvanceSeconds(-86400);  // the clock set back a day gives no fresh videos
  OpenShop();
  EXPECT_EQ(Shop().watchAdsForGemItem->limitText->text(), "10/10");
  Shop().CloseMenu();
  // One day back and two forward lands on the day after the first videos, which is when the count
  // starts over.
  clock.AdvanceSeconds(2 * 86400);
  OpenShop();
  EXPECT_EQ(item.limitText->text(), "0/10");
  ASSERT_TRUE(item.button->interactable());
  TapOn(*item.button);
  StepSeconds(2);
  EXPECT_EQ(Gems(), 110);
  EXPECT_EQ(item.limitText->text(), "1/10");
}

TEST_F(StoreTest, ASkippedVideoGivesNoGemsAndCountsNothing) {
  StartPlaying();
  OpenShop();
  // Replaces the script with one answer for each of the two taps below, the first skipped and the
  // second failed.
  Assets().services.scriptedVideos.outcomes = {device::ShowResult::Skipped, device::ShowResult::Failed};
  WatchAdsForGemItem& item = *Shop().watchAdsForGemItem;
  for (int i = 0; i < 2; ++i) {
    TapOn(*item.button);
    StepSeconds(2);
  }
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(item.limitText->text(), "0/10");
}

// The tests pair this perk with the shop's first perk item, so gemPerks and perkItems have to
// begin with the same perk. The list must not be empty.
const PerkModel& FirstGemPerk(driftline::Assets& assets) {
  return *assets.perkCollection.Get(assets.perkCollection.gemPerks.front());
}

TEST_F(StoreTest, APerkIsBoughtWithGemsAfterItsConfirmation) {
  StartPlaying();
  const PerkModel& perk = FirstGemPerk(Assets());
  User().gem = BigDouble(perk.gemCost);  // just enough
  OpenShop();
  PerkItem& item = *Shop().perkItems.front();
  TapOn(*item.gemButton);
  ASSERT_TRUE(IsOpen("MessageMenu"));
  // The perk named by its text, not by its key.
  const std::string name = Assets().localization->GetTextByKey(perk.description);
  // The template comes from the localization at run time, so fmt::runtime is needed in place of
  // the compile-time format check.
  EXPECT_EQ(Parts().messageMenu->messageText->text(),
            fmt::format(fmt::runtime(Assets().localization->GetTextByKey("Confirm Buy {0} With {1} Gem?")), name,
                        perk.gemCost));
  TapOn(*Parts().messageMenu->confirmButton);
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Saved()["gem_str"], "0");
  EXPECT_EQ(Assets().playerPrefSO.activePerks.count(perk.id), 1u);
  EXPECT_EQ(Parts().messageMenu->messageText->text(),
            fmt::format(fmt::runtime(Assets().localization->GetTextByKey("Bought {0}!")), name));
  Step(1);
  EXPECT_FALSE(item.gemButton->gameObject().activeSelf());
  // The time left is already running down, so stepping many more frames before this line would
  // change the expected text.
  EXPECT_EQ(item.durationText->text(), "Purchased\n09:59");
}

TEST_F(StoreTest, APerkWithoutTheGemsOffersTheTwoPacksAndOneOfThemBuysThem) {
  StartPlaying();
  const PerkModel& perk = FirstGemPerk(Assets());
  // Half a gem is included on purpose: a shortfall of 10.5 is reported as 10, and the 100 pack is
  // the first to cover it.
  User().gem = BigDouble(perk.gemCost - 10.5);
  OpenShop();
  TapOn(*Shop().perkItems.front()->gemButton);
  EXPECT_FALSE(IsOpen("MessageMenu"));
  ASSERT_TRUE(IsOpen("NotEnoughGemMenu"));
  EXPECT_EQ(NotEnough().requiredGem, 10);  // the shortfall cut to a whole number
  EXPECT_EQ(NotEnough().justEnoughPurchaseButton->iapModel.id, "driftline.gems_100");
  EXPECT_EQ(NotEnough().bestValuePurchaseButton->iapModel.id, "driftline.gems_6500");
  EXPECT_EQ(NotEnough().bestValuePurchaseButton->priceText->text(), "$39.99");
  EXPECT_EQ(Assets().playerPrefSO.activePerks.count(perk.id), 0u);

  // No outcome is queued here, so the scripted payments fall back on their default, which pays.
  // The balance ends 89.5 above the perk's cost.
  TapOn(*NotEnough().justEnoughPurchaseButton);
  EXPECT_DOUBLE_EQ(Gems(), perk.gemCost - 10.5 + 100);
}

// The just-enough pack for a shortfall, in catalogue order; the last pack when none covers it.
TEST_F(StoreTest, TheJustEnoughPackIsTheFirstThatCoversTheShortfall) {
  StartPlaying();
  struct Case {
    std::int64_t shortfall;
    const char* pack;
  };
  // 1 fits the smallest pack; 300 is too much for 100 and moves on to 550; 550 is covered exactly
  // and goes no further; 5000 needs 6500; 99999 is more than any pack holds and gets the last one.
  for (const Case& c : {Case{1, "driftline.gems_100"}, Case{300, "driftline.gems_550"}, Case{550, "driftline.gems_550"},
                        Case{5000, "driftline.gems_6500"}, Case{99999, "driftline.gems_6500"}}) {
    SCOPED_TRACE(c.shortfall);
    // Raising the channel opens the menu with the shortfall as its data, so no perk or balance has
    // to be set up for each case.
    Assets().channels.openAnotherMenuWithData.Raise("NotEnoughGemMenu", c.shortfall);
    EXPECT_EQ(NotEnough().justEnoughPurchaseButton->iapModel.id, c.pack);
    NotEnough().CloseMenu();
  }
}

// The window's own services: the player pays on the test store's sheet and watches the test
// video to its end.
TEST_F(StoreTest, InTheWindowThePlayerPaysOnTheSheetAndWatchesTheVideoToItsEnd) {
  StartPlaying();
  // From here on the sheet and the video panel answer in place of the scripted outcomes, so Buy
  // and its queue are not used in this test.
  Assets().services.UsePanels();
  auto* sheet = dynamic_cast<TestPaymentSheet*>(Assets().services.paymentSheet);
  auto* video = dynamic_cast<TestVideoPanel*>(Assets().services.videoPanel);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(video, nullptr);
  OpenShop();

  TapOn(PackButton(PACK_550));
  ASSERT_TRUE(sheet->gameObject().activeInHierarchy());
  EXPECT_EQ(sheet->priceText->text(), "$4.99 USD");
  TapOn(*sheet->GetComponentInChildren<engine::Button>());  // the first button: Cancel
  EXPECT_FALSE(sheet->gameObject().activeInHierarchy());
  EXPECT_EQ(Gems(), 0);
  TapOn(PackButton(PACK_550));
  engine::Button* buy = nullptr;
  // The sheet's first button is Cancel, so the buy button is picked out by its object's name among
  // the scene's components.
  for (engine::Component* c : game->Scene().components()) {
    if (c->gameObject().name() == "BuyButton") buy = dynamic_cast<engine::Button*>(c);
  }
  ASSERT_NE(buy, nullptr);
  TapOn(*buy);
  EXPECT_EQ(Gems(), 550);

  StepSeconds(1);  // the first video loads
  TapOn(*Shop().watchAdsForGemItem->button);
  ASSERT_TRUE(video->gameObject().activeInHierarchy());
  EXPECT_FALSE(video->closeButton->activeSelf());
  // Stops one second short of the end to test the early close; the 1.1 seconds further down then
  // carry the video just past its end.
  StepSeconds(TestVideoPanel::VIDEO_SECONDS - 1);
  EXPECT_EQ(video->countdownText->text(), "The video ends in 1 s");
  video->OnClose();  // a close before the end does nothing
  EXPECT_TRUE(video->gameObject().activeInHierarchy());
  StepSeconds(1.1);
  ASSERT_TRUE(video->closeButton->activeSelf());
  TapOn(*video->closeButton->GetComponent<engine::Button>());
  EXPECT_FALSE(video->gameObject().activeInHierarchy());
  // 550 from the pack and 10 for the video watched to its end.
  EXPECT_EQ(Gems(), 560);

  StepSeconds(1);
  TapOn(*Shop().watchAdsForGemItem->button);
  // Skipping closes the panel at once but earns nothing: the gems stay at 560 and the day's count
  // at the one finished video.
  TapOn(*video->skipButton->GetComponent<engine::Button>());
  EXPECT_FALSE(video->gameObject().activeInHierarchy());
  EXPECT_EQ(Gems(), 560);
  EXPECT_EQ(Shop().watchAdsForGemItem->limitText->text(), "1/10");
}

}  // namespace
}  // namespace driftline::e2e
