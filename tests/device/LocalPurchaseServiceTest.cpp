/*
 * Runs the local store through whole purchases, with scripted payments and a listener that plays
 * the game. Buy queues the payment's outcome, starts the purchase and pumps twice; the store then
 * delivers a product or reports a failure. Purchases and the signing key live in a folder that
 * outlasts the service, so Start can stand for a new run of the app and show what was kept. A
 * purchase stays open until it is confirmed or the game answers Complete.
 */
#include "device/LocalPurchaseService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "device/ReceiptSigner.h"
#include "engine/runtime/Log.h"
#include "support/TempDir.h"

namespace device {
namespace {

using Json = nlohmann::json;

// One product of each type, since they differ once bought. The symbol and the bare price make the
// shown text: "$" and "0.99" give "$0.99".
StoreSettings Settings() {
  return {"Driftline Test Store",
          "USD",
          "$",
          {{"gems_100", ProductType::Consumable, "0.99"}, {"remove_ads", ProductType::NonConsumable, "2.99"}}};
}

// Answers as a game does: keeps what it is told, and confirms only when asked to.
class Game : public PurchaseListener {
 public:
  // Pending leaves the purchase open until a test confirms it, which lets tests restart in
  // between.
  PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
  bool initialised = false;
  std::vector<Product> delivered;
  std::vector<std::string> failures;

  void OnInitialized() override { initialised = true; }
  void OnInitializeFailed(InitializationFailureReason reason) override {
    failures.push_back(InitializationFailureReasonName(reason));
  }
  PurchaseProcessingResult ProcessPurchase(const Product& product) override {
    delivered.push_back(product);
    return answer;
  }
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
    failures.push_back(product.id + " " + PurchaseFailureReasonName(reason));
  }
};

class LocalPurchaseServiceTest : public ::testing::Test {
 protected:
  // Folder and payments are declared before the store, so they are destroyed after it.
  testsupport::TempDir folder;
  ScriptedPayments payments;
  std::unique_ptr<LocalPurchaseService> store;
  Game game;

  LocalPurchaseServiceTest() { Start(); }
  // A new run of the app: a fresh service on the same folder.
  void Start() {
    store = std::make_unique<LocalPurchaseService>(Settings(), folder.Path(), &payments);
    // A fresh listener, so delivered and failures hold only what this run reports, and answer is
    // Pending again.
    game = Game{};
    store->Initialize(&game);
    // Once this returns, a test may expect OnInitialized and the open purchases of earlier runs.
    store->Pump(0);
  }
  void Buy(const char* id, PaymentOutcome outcome) {
    // Queued before the purchase starts. If the store refuses without showing a sheet, the outcome
    // stays in the queue.
    payments.outcomes.push_back(outcome);
    store->InitiatePurchase(id);
    store->Pump(0);  // the sheet answers
    store->Pump(0);  // the store calls back
  }
};

TEST_F(LocalPurchaseServiceTest, ListsTheProductsWithTheirPrices) {
  ASSERT_TRUE(game.initialised);
  const Product* gems = store->FindProduct("gems_100");
  ASSERT_NE(gems, nullptr);
  EXPECT_EQ(gems->localizedPriceString, "$0.99");
  EXPECT_EQ(gems->isoCurrencyCode, "USD");
  EXPECT_EQ(store->FindProduct("gems_9999"), nullptr);
}

TEST_F(LocalPurchaseServiceTest, APaidPurchaseCarriesAReceiptSignedByTheKeptKey) {
  Buy("gems_100", PaymentOutcome::Paid);
  ASSERT_EQ(game.delivered.size(), 1u);
  const Product& product = game.delivered[0];
  const Json receipt = Json::parse(product.receipt);
  EXPECT_EQ(receipt.at("Store"), "Driftline Test Store");
  EXPECT_EQ(receipt.at("TransactionID"), product.transactionID);
  // The payload is JSON stored as a string inside the receipt, and the order is again a string
  // inside it, so each layer is parsed on its own.
  const Json payload = Json::parse(receipt.at("Payload").get<std::string>());
  // Kept as the exact text, because the signature covers these characters; parsing and writing
  // them again could change them.
  const std::string order = payload.at("json");
  EXPECT_EQ(Json::parse(order).at("productId"), "gems_100");
  EXPECT_EQ(Json::parse(order).at("orderId"), product.transactionID);

  std::string error;
  const auto key = store->Signer().PublicKey(error);
  ASSERT_TRUE(key) << error;
  EXPECT_TRUE(ReceiptSigner::Verify(order, payload.at("signature").get<std::string>(), *key));
  std::string changed = order;
  // Swaps eight characters for eight others, so the order keeps its length and form and only the
  // product differs.
  changed.replace(changed.find("gems_100"), 8, "gems_999");
  EXPECT_FALSE(ReceiptSigner::Verify(changed, payload.at("signature").get<std::string>(), *key));

  struct stat info {};
  ASSERT_EQ(stat((folder.Path() / ReceiptSigner::KEY_FILE).c_str(), &info), 0);
  // The mask drops the file type bits; 0600 lets only the owner read and write the key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  Start();  // the same key at the next start
  EXPECT_EQ(store->Signer().PublicKey(error), key);
}

TEST_F(LocalPurchaseServiceTest, EachPurchaseHasItsOwnTransaction) {
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) {
    Buy("gems_100", PaymentOutcome::Paid);
    store->ConfirmPendingPurchase(game.delivered.back().transactionID);
    ids.insert(game.delivered.back().transactionID);
  }
  // The set drops duplicates, so twenty entries from twenty purchases mean that no identifier was
  // repeated.
  EXPECT_EQ(ids.size(), 20u);
}

TEST_F(LocalPurchaseServiceTest, AnUnconfirmedPurchaseComesBackAtEveryStartUntilConfirmed) {
  Buy("gems_100", PaymentOutcome::Paid);
  const std::string id = game.delivered.at(0).transactionID;
  Start();
  ASSERT_EQ(game.delivered.size(), 1u);
  EXPECT_EQ(game.delivered[0].transactionID, id);
  // A second start without confirming shows that delivering a purchase again does not settle it.
  Start();
  ASSERT_EQ(game.delivered.size(), 1u);
  store->ConfirmPendingPurchase(id);
  Start();
  EXPECT_TRUE(game.delivered.empty());
}

TEST_F(LocalPurchaseServiceTest, APurchaseAnsweredCompleteIsNotDeliveredAgain) {
  game.answer = PurchaseProcessingResult::Complete;
  Buy("gems_100", PaymentOutcome::Paid);
  // Answering Complete settles the purchase without a call to ConfirmPendingPurchase.
  EXPECT_TRUE(store->UnconfirmedTransactions().empty());
  Start();
  EXPECT_TRUE(game.delivered.empty());
}

TEST_F(LocalPurchaseServiceTest, APendingPaymentCompletesAtTheNextStart) {
  Buy("gems_100", PaymentOutcome::Pending);
  EXPECT_TRUE(game.delivered.empty());
  Buy("gems_100", PaymentOutcome::Paid);  // the same product waits for its payment
  EXPECT_EQ(game.failures.back(), "gems_100 ExistingPurchasePending");
  Start();
  ASSERT_EQ(game.delivered.size(), 1u);
  EXPECT_EQ(game.delivered[0].id, "gems_100");
  EXPECT_FALSE(game.delivered[0].receipt.empty());
}

TEST_F(LocalPurchaseServiceTest, RefusedPurchasesSayWhyAndDeliverNothing) {
  struct Case {
    const char* product;
    PaymentOutcome outcome;
    const char* failure;
  };
  // The unknown product is given a payment that would succeed, so its failure can only come from
  // the store.
  for (const Case& c : {Case{"gems_100", PaymentOutcome::Cancelled, "gems_100 UserCancelled"},
                        Case{"gems_100", PaymentOutcome::Declined, "gems_100 PaymentDeclined"},
                        Case{"gems_9999", PaymentOutcome::Paid, "gems_9999 ProductUnavailable"}}) {
    SCOPED_TRACE(c.failure);
    Buy(c.product, c.outcome);
    EXPECT_EQ(game.failures.back(), c.failure);
  }
  EXPECT_TRUE(game.delivered.empty());
  // Removes any outcome a refused purchase left in the queue, so the restart finds no payment
  // waiting.
  payments.outcomes.clear();
  Start();
  EXPECT_TRUE(game.delivered.empty());
}

TEST_F(LocalPurchaseServiceTest, ANonConsumableIsOwnedOnceConfirmedAndThenNotSoldAgain) {
  Buy("remove_ads", PaymentOutcome::Paid);
  const std::string id = game.delivered.at(0).transactionID;
  store->ConfirmPendingPurchase(id);
  // After a restart, ownership has to come from the folder and not from the memory of the service
  // that sold it.
  Start();
  // Counted just before the second attempt, so an unchanged number means that no sheet was shown.
  const int shown = payments.Presented();
  Buy("remove_ads", PaymentOutcome::Paid);
  EXPECT_EQ(payments.Presented(), shown);  // no sheet for what the player owns
  EXPECT_EQ(game.failures.back(), "remove_ads DuplicateTransaction");
  EXPECT_EQ(store->FindProduct("remove_ads")->transactionID, id);
  EXPECT_TRUE(game.delivered.empty());
}

TEST_F(LocalPurchaseServiceTest, ADamagedLedgerIsSetAsideAndTheStoreStillOpens) {
  // The running service goes first, so it cannot write to the ledger after the test has damaged
  // it.
  store.reset();
  // The array and the object are never closed, as in a file cut off while being written.
  std::ofstream(folder.Path() / LocalPurchaseService::LEDGER_FILE) << "{\"purchases\": [";
  auto log = std::make_shared<engine::CaptureLogSink>();
  // In place before Start, because the error is logged while the store opens.
  engine::ScopedLogSink scoped(log);
  Start();
  EXPECT_TRUE(game.initialised);
  // The damaged ledger is kept under another name, so its content is not lost when a new one
  // begins.
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "store-purchases.json.damaged"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "could not be read"));
}

}  // namespace
}  // namespace device
