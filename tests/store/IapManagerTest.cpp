/*
 * Runs purchases from the store through IapManager into the player's profile and checks that a
 * paid pack is credited once, saved with its receipt, and only then confirmed. WatchedStore wraps
 * the local store and notes what was saved at the moment of each confirmation. The fixture can
 * restart the game on the same folder, which makes the store deliver unconfirmed purchases again.
 * Results arrive over frames, so tests start a purchase, run a few frames and then look at gems,
 * receipts, uploads and the log. The last tests go through the buy button.
 */
#include "store/IapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/LocalPurchaseService.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "primitives/Listen.h"
#include "store/IapCollection.h"
#include "store/PurchaseButton.h"
#include "engine/ui/Text.h"
#include "engine/scene/GameObject.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using device::PaymentOutcome;
using engine::LogLevel;

// The store's side of the catalogue. It sells gems_retired, which the fixture's packs lack, so
// buying it gives the manager a product it cannot match.
device::StoreSettings Settings() {
  return {"Driftline Test Store",
          "USD",
          "$",
          {{"gems_100", device::ProductType::Consumable, "0.99"},
           {"remove_ads", device::ProductType::NonConsumable, "2.99"},
           {"gems_retired", device::ProductType::Consumable, "1.99"}}};
}

// The local store, watched: what the saved record held when each purchase was confirmed.
class WatchedStore final : public device::PurchaseService {
 public:
  WatchedStore(const std::filesystem::path& folder, device::PaymentSheet* sheet, device::PreferenceStore& saved)
      : local(Settings(), folder, sheet), saved_(saved) {}
  // Public, so tests can reach what the wrapper does not forward, such as UnconfirmedTransactions.
  device::LocalPurchaseService local;
  std::vector<std::string> savedAtConfirmation;

  void Initialize(device::PurchaseListener* l) override { local.Initialize(l); }
  void SetListener(device::PurchaseListener* l) override { local.SetListener(l); }
  bool IsInitialized() const override { return local.IsInitialized(); }
  const std::vector<device::Product>& Products() const override { return local.Products(); }
  const device::Product* FindProduct(std::string_view id) const override { return local.FindProduct(id); }
  void InitiatePurchase(std::string_view id) override { local.InitiatePurchase(id); }
  void ConfirmPendingPurchase(std::string_view id) override {
    // Read before the call is passed on. A manager that confirmed first and saved later would
    // leave a record here without the new receipt.
    savedAtConfirmation.push_back(saved_.GetString(PlayerPrefSO::USER_KEY));
    local.ConfirmPendingPurchase(id);
  }
  void Pump(double seconds) override { local.Pump(seconds); }

 private:
  device::PreferenceStore& saved_;
};

class IapManagerTest : public ::testing::Test {
 protected:
  testsupport::TempDir folder;
  device::PreferenceStore preferences{folder.Path() / "preferences.db"};
  device::CredentialStore credentials{folder.Path()};
  PlayerPrefSO profile{preferences, credentials};
  IapCollection packs;
  device::ScriptedPayments payments;
  std::unique_ptr<WatchedStore> store;
  std::unique_ptr<engine::Engine> engine;
  IapManager* manager = nullptr;
  GameEvent initialized;
  BoolGameEvent saveMe;
  GameEvent updateGem;
  int uploads = 0;
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  // Built after the log it uses and before the constructor body runs Start, so messages from the
  // manager's first start are caught too.
  engine::ScopedLogSink scopedLog{log};

  IapManagerTest() {
    // The values are the id, the gems, the discount in percent and whether the pack removes ads.
    packs.iapModels = {{"gems_100", 100, 0, false}, {"remove_ads", 0, 0, true}};
    packs.Init();
    Start();
  }
  // A run of the game on the same folder: a fresh store and manager.
  void Start() {
    // The old engine goes first because its manager still points to the store replaced on the next
    // line.
    engine.reset();
    // Opens the same folder, so purchases left unconfirmed by the previous run are still there.
    // The profile is not rebuilt, and gems and receipts carry over as well.
    store = std::make_unique<WatchedStore>(folder.Path(), &payments, preferences);
    engine = std::make_unique<engine::Engine>();
    manager = engine->scene()
                  .CreateGameObject("IapManager")
                  ->AddComponent<IapManager>(IapManager::References{store.get(), &profile, &packs});
    manager->onIapInitializedEvent = &initialized;
    manager->networkSaveMeEvent = &saveMe;
    manager->updateGemEvent = &updateGem;
    // Bound to the manager's object, which is new in each run, so it is added again here. The
    // count itself runs on across restarts.
    Listen(manager->gameObject(), saveMe, [this](bool) { ++uploads; });
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60);
  }
  // Goes straight to the store, past the button and the manager's own purchase call. The frames
  // then let the payment finish and the manager process it.
  void Buy(const char* id) {
    store->InitiatePurchase(id);
    Frames(2);
  }
  double Gems() const { return profile.userModel.gem.ToDouble(); }
  std::size_t Receipts() const { return profile.userModel.ReceiptList().size(); }
};

TEST_F(IapManagerTest, CreditsThePackAndConfirmsOnlyOnceTheRecordWithItsReceiptIsSaved) {
  ASSERT_NE(manager->StoreController(), nullptr);
  Buy("gems_100");
  EXPECT_EQ(Gems(), 100);
  ASSERT_EQ(Receipts(), 1u);
  const std::string id = profile.userModel.ReceiptList()[0].TransactionID;
  // One entry means one confirmation; the assertion also guards the index used below.
  ASSERT_EQ(store->savedAtConfirmation.size(), 1u);
  EXPECT_NE(store->savedAtConfirmation[0].find(id), std::string::npos);
  // The pattern has no closing quote, so it matches whatever follows the 100 in the saved number.
  EXPECT_NE(store->savedAtConfirmation[0].find("\"gem_str\":\"100"), std::string::npos);
  EXPECT_EQ(uploads, 1);
  EXPECT_TRUE(store->local.UnconfirmedTransactions().empty());
}

TEST_F(IapManagerTest, APurchaseDeliveredAgainIsCreditedOnceAndConfirmed) {
  // A purchase the store still holds (the game ended before its confirmation was kept).
  store->local.SetListener(nullptr);
  // With no listener the payment goes through but nobody takes the purchase: it stays unconfirmed
  // and no gems arrive.
  Buy("gems_100");
  ASSERT_EQ(store->local.UnconfirmedTransactions().size(), 1u);
  EXPECT_EQ(Gems(), 0);
  Start();  // delivered again at the next start
  EXPECT_EQ(Gems(), 100);
  ASSERT_EQ(Receipts(), 1u);
  EXPECT_TRUE(store->local.UnconfirmedTransactions().empty());
  const std::string id = profile.userModel.ReceiptList()[0].TransactionID;

  // The same transaction once more: confirmed, not credited.
  device::Product again = *store->local.FindProduct("gems_100");
  again.hasReceipt = true;
  again.transactionID = id;
  // Carries the id credited above, both here and in transactionID, so the manager can recognise
  // the repeat.
  again.receipt = R"({"Store":"Driftline Test Store","TransactionID":")" + id + R"(","Payload":"{}"})";
  // Pending is returned even for a repeat. Confirmation goes through ConfirmPendingPurchase, as
  // the first test shows by what WatchedStore recorded, not through this result.
  EXPECT_EQ(manager->ProcessPurchase(again), device::PurchaseProcessingResult::Pending);
  EXPECT_EQ(Gems(), 100);
  EXPECT_EQ(Receipts(), 1u);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "was credited before"));
}

TEST_F(IapManagerTest, APurchaseOfAPackTheGameDoesNotKnowStaysPendingAndIsLogged) {
  // On sale in the store but missing from the packs. Leaving it unconfirmed keeps the paid
  // purchase in the store, where a confirmation would have ended it with nothing credited.
  Buy("gems_retired");
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Receipts(), 0u);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Purchase of unknown product 'gems_retired'"));
  ASSERT_EQ(store->local.UnconfirmedTransactions().size(), 1u);
  Start();  // delivered again, still pending, until a catalogue knows it
  EXPECT_EQ(store->local.UnconfirmedTransactions().size(), 1u);
}

TEST_F(IapManagerTest, TheRemoveAdsPackSetsTheFlagKeepsItsReceiptAndBuyingItAgainCreditsNothing) {
  Buy("gems_100");
  Buy("remove_ads");
  EXPECT_TRUE(profile.userModel.can_skip_ads);
  // This pack holds 0 gems, so the 100 from the first purchase must stay unchanged, while its
  // receipt still joins the list.
  EXPECT_EQ(Gems(), 100);
  ASSERT_EQ(Receipts(), 2u);
  const auto& receipts = profile.userModel.ReceiptList();
  EXPECT_EQ(store->local.FindProduct("remove_ads")->transactionID, receipts[1].TransactionID);  // in order
  Buy("remove_ads");  // already owned
  EXPECT_EQ(Receipts(), 2u);
  EXPECT_EQ(Gems(), 100);
}

TEST_F(IapManagerTest, CancelledAndDeclinedPaymentsChangeNothing) {
  // One outcome for each payment, in order: the first purchase is cancelled, the second declined.
  payments.outcomes = {PaymentOutcome::Cancelled, PaymentOutcome::Declined};
  Buy("gems_100");
  Buy("gems_100");
  EXPECT_EQ(Gems(), 0);
  EXPECT_EQ(Receipts(), 0u);
  EXPECT_EQ(uploads, 0);
}

// What a buy button shows for a pack, and that a click buys only what the store sells.
TEST_F(IapManagerTest, APurchaseButtonShowsThePackAndTheStoresPriceAndBuysIt) {
  engine::GameObject* object = engine->scene().CreateGameObject("PurchaseButton");
  auto* button = object->AddComponent<PurchaseButton>(PurchaseButton::References{manager});
  // Makes each text on a child object of its own, so the badge and the no-ads mark can be switched
  // separately.
  auto label = [&](const char* name) {
    return engine->scene().CreateGameObject(name, &object->transform())->AddComponent<engine::Text>();
  };
  button->gemText = label("Gems");
  button->priceText = label("Price");
  button->discountText = label("Discount");
  button->discountBg = &button->discountText->gameObject();
  button->noAdsText = &label("NoAds")->gameObject();
  button->priceText->SetText("composed");

  struct Case {
    IapModel pack;
    const char* gems;
    bool badge, noAds;
    const char* price;
  };
  // All rows go through one button, so each also checks that Init clears the row before: the badge
  // shown for 25 must be gone for remove_ads. The unsold pack has no store price, so the text
  // keeps the $2.99 of the previous row.
  for (const Case& c : {Case{{"gems_100", 100, 0, false}, "100", false, false, "$0.99"},
                        Case{{"gems_100", 100, 25, false}, "100", true, false, "$0.99"},
                        Case{{"remove_ads", 0, 0, true}, "0", false, true, "$2.99"},
                        Case{{"gems_unsold", 7, 0, false}, "7", false, false, "$2.99"}}) {  // price left as it was
    SCOPED_TRACE(c.pack.id);
    button->Init(c.pack);
    EXPECT_EQ(button->gemText->text(), c.gems);
    EXPECT_EQ(button->discountBg->activeSelf(), c.badge);
    if (c.badge) {
      EXPECT_EQ(button->discountText->text(), "-25%");
    }
    EXPECT_EQ(button->noAdsText->activeSelf(), c.noAds);
    EXPECT_EQ(button->priceText->text(), c.price);
  }

  // The button still holds gems_unsold from the last row of the loop.
  button->OnClicked();  // a pack the store does not sell
  EXPECT_TRUE(log->Contains(LogLevel::Error, "'gems_unsold' FAIL. Not purchasing product, not available for purchase"));
  button->Init({"gems_100", 100, 0, false});
  button->OnClicked();
  Frames(2);
  // Exactly one pack: the refused click added nothing.
  EXPECT_EQ(Gems(), 100);
}

TEST_F(IapManagerTest, ABuyButtonBeforeTheStoreIsReadyOnlyLogs) {
  testsupport::TempDir other;
  device::StoreSettings none = Settings();
  none.products.clear();  // a store that fails to initialise
  // A store, folder and engine of its own, since the fixture's manager has already started on a
  // working store. Profile, packs and payments are shared.
  device::LocalPurchaseService closed(none, other.Path(), &payments);
  engine::Engine scene;
  auto* failed = scene.scene()
                     .CreateGameObject("IapManager")
                     ->AddComponent<IapManager>(IapManager::References{&closed, &profile, &packs});
  scene.Frame(0.1);
  scene.Frame(0.1);
  EXPECT_EQ(failed->StoreController(), nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Purchasing failed to initialise: NoProductsAvailable"));
  auto* button = scene.scene()
                     .CreateGameObject("PurchaseButton")
                     ->AddComponent<PurchaseButton>(PurchaseButton::References{failed});
  // Set directly rather than through Init, as this button has no labels attached.
  button->iapModel = {"gems_100", 100, 0, false};
  button->OnClicked();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Purchasing is not initalized"));
  // The payment sheet was not shown, so the press ended before any payment began.
  EXPECT_EQ(payments.Presented(), 0);
}

}  // namespace
}  // namespace driftline
