// The game against the real driftline-server over real HTTP on loopback: a new player
// linked by a PIN read from the SMS outbox, a second device restored from the server, a save
// conflict settled each way, an expired token, and a pack bought with its receipt checked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/AccountMenu.h"
#include "backend/SyncDataMenu.h"
#include "device/LocalPurchaseService.h"
#include "device/ReceiptSigner.h"
#include "e2e/OnlineFixture.h"
#include "engine/runtime/Clock.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"
#include "store/IapManager.h"
#include "support/RealServer.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline::e2e {
namespace {

// The number is joined to the country code as "852-91234567" to look up the PIN in the outbox. The
// account screen later masks all but its last two digits, as "852-******67".
constexpr const char* PHONE = "91234567";
constexpr const char* HONG_KONG = "852";

// A test starts the server first and a device second, because StartDevice hands the current server
// address to the new Game. Only one device runs at a time: a device is a data folder, and going
// back to a folder resumes what that device saved. LinkByPin, CatchFish and ServerRecord then act
// on the running game. The helpers are void and use ASSERT, which on failure leaves the helper but
// not the test that called it.
class ServerEndToEndTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
#ifndef DRIFTLINE_SERVER_PROGRAM
    // A skip in SetUp also keeps the test body from running, so backend is not used while it is
    // null.
    GTEST_SKIP() << "driftline-server is not built (DRIFTLINE_SERVER is off)";
#endif
    // The real clock: the server's expiry times are in the present.
    engine::SystemClock system;
    clock.SetUtcNow(system.UtcNow());
  }

  void StartServer(std::vector<std::string> extra = {}) {
#ifdef DRIFTLINE_SERVER_PROGRAM
    backend = std::make_unique<testsupport::RealServer>(DRIFTLINE_SERVER_PROGRAM, serverFolder.Path(), extra);
    ASSERT_TRUE(backend->Running()) << backend->Output();
    // A game that is already running keeps the address it was built with; the next StartDevice
    // picks this one up.
    server = ServerChoice::At(backend->BaseUrl());
#else
    (void)extra;
#endif
  }

  // A device: the game on its own data folder.
  void StartDevice(const std::filesystem::path& data) {
    // The old game is destroyed before the new one is built. With the assignment alone,
    // make_unique would run first and two games would be alive at once, possibly on the same
    // folder.
    game.reset();
    game = std::make_unique<Game>(data, engine::PackagedAssetsFolder(), &clock, 1, server);
    Step(1);
    ASSERT_TRUE(FramesUntilIdle());
    DismissTutorial();
  }

  void CatchFish(int count) {
    for (int i = 0; i < count; ++i) {
      // The damage is raised straight on the channel, without taps. The 2.5 s after it let the
      // catch finish, so the next round hits a new fish and each round adds one stage.
      Assets().channels.attackFishEvent.Raise(BigDouble(1e15));
      StepSeconds(2.5);
    }
    // Uploads must have settled here, because callers read ServerRecord right after a catch.
    ASSERT_TRUE(FramesUntilIdle());
  }

  AccountMenu& Account() { return *Parts().accountMenu; }

  // The account screen's two steps, with the PIN the server wrote to its outbox.
  void LinkByPin() {
    Assets().channels.openMenuEvent.Raise("AccountMenu");
    ASSERT_TRUE(Account().loginUi->activeSelf());
    const auto& countries = Account().countryCodeCollection.array;
    // The entry is found by its code, so the order of the table does not matter. If it is missing,
    // -1 stays and the assertion stops before SetValue.
    int hongKong = -1;
    for (std::size_t i = 0; i < countries.size(); ++i) {
      if (countries[i].code == "HK") hongKong = static_cast<int>(i);
    }
    ASSERT_GE(hongKong, 0);
    Account().countryCodeDropdown->SetValue(hongKong);
    // The spaces are deliberate: the PIN is looked up below under the bare number, so the screen
    // has to trim its input.
    Account().mobileInput->SetText(std::string(" ") + PHONE + " ");
    Account().OnLoginButtonClick();
    ASSERT_TRUE(FramesUntil([this] { return Account().isShowingPinInput; }));
    const std::string pin = backend->PinFor(std::string(HONG_KONG) + "-" + PHONE);
    ASSERT_EQ(pin.size(), 6u) << "the outbox holds the PIN";
    Account().pinInput->SetText(pin);
    // The same button serves both steps: the first click asks for a PIN, and this one submits it
    // once isShowingPinInput is set.
    Account().OnLoginButtonClick();
    ASSERT_TRUE(FramesUntil([this] { return Assets().gameStateSO.isPreloaded; }));
    ASSERT_TRUE(FramesUntilIdle());
  }

  // What the server keeps for the account, read with the device's token.
  nlohmann::json ServerRecord() {
    // This client is separate from the game's, so reading the record steps no game frames.
    device::HttpClient client;
    device::HttpRequest request;
    request.url = backend->BaseUrl() + "/api/v1/me";
    request.headers = {{"Authorization", "Bearer " + Assets().playerPrefSO.AccessToken()}};
    std::optional<device::HttpResponse> answer;
    client.Send(request, [&answer](const device::HttpResponse& r) { answer = r; });
    // The deadline uses the steady clock because the tests move the game's clock back and forth.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
      client.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A timeout or a refusal gives a null record. Its "stage" then compares unequal to a number
    // and its "receipts" has size 0, so checks fail or keep polling without an exception.
    if (!answer || answer->status != 200) return nlohmann::json();
    return nlohmann::json::parse(answer->body);
  }

  // Device A linked the number and played to stage 4; device B starts fresh and links too.
  void SecondDeviceInConflict() {
    StartServer();
    StartDevice(folder.Path());
    LinkByPin();
    CatchFish(4);
    ASSERT_EQ(ServerRecord()["stage"], 4);
    QuitGame();

    StartDevice(deviceB.Path());
    CatchFish(1);
    LinkByPin();
    ASSERT_TRUE(IsOpen("SyncDataMenu")) << "two saves of one account";
  }

  // Members are destroyed in reverse order, so backend goes before the folder its server works in.
  testsupport::TempDir serverFolder;
  testsupport::TempDir deviceB;
  std::unique_ptr<testsupport::RealServer> backend;
};

TEST_F(ServerEndToEndTest, ANewPlayerOfflineIsLinkedByThePinFromTheOutboxAndUploadsFromThenOn) {
  // Nothing listens on this port, so the device has a server address but cannot reach it.
  server = ServerChoice::At("http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()));
  StartDevice(folder.Path());
  CatchFish(2);
  EXPECT_FALSE(Assets().gameStateSO.isPreloaded);
  QuitGame();

  StartServer();
  StartDevice(folder.Path());
  EXPECT_EQ(User().stage, 2) << "the offline progress is there";
  LinkByPin();
  EXPECT_EQ(std::string(Parts().messageMenu->messageText->text()), "Login successful!");
  EXPECT_NE(User().id, 0);
  EXPECT_TRUE(Account().accountUi->activeSelf());
  EXPECT_EQ(std::string(Account().accountInformationText->text()), "Your progress is linked to 852-******67.");
  EXPECT_EQ(ServerRecord()["stage"], 2) << "the offline progress reached the server";

  CatchFish(1);
  EXPECT_EQ(ServerRecord()["stage"], 3) << "every catch is uploaded";
  EXPECT_FALSE(log->ContainsAnywhere(Assets().playerPrefSO.AccessToken()));
}

TEST_F(ServerEndToEndTest, ASecondDeviceIsRestoredFromTheServer) {
  SecondDeviceInConflict();
  // Stages 4 and 1 both show as level 1, so these labels do not tell the two saves apart; the
  // stage checks after the choice do.
  EXPECT_EQ(std::string(Parts().syncDataMenu->serverGameLevelText->text()), "1");
  EXPECT_EQ(std::string(Parts().syncDataMenu->localGameLevelText->text()), "1");
  Parts().syncDataMenu->OnUseServerDataClick();
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(User().stage, 4) << "device B plays on from device A's stage";
  EXPECT_EQ(ServerRecord()["stage"], 4);
  // The device takes over the server's save_id as well as its progress, and the next catch uploads
  // stage 5 without a new conflict.
  EXPECT_EQ(ServerRecord()["save_id"], User().save_id);
  CatchFish(1);
  EXPECT_EQ(ServerRecord()["stage"], 5);
}

TEST_F(ServerEndToEndTest, AConflictSettledForThisDeviceKeepsItsSaveOnTheServer) {
  SecondDeviceInConflict();
  // Copied before the click, so the server is compared with the id this device had during the
  // conflict.
  const std::string localSave = User().save_id;
  Parts().syncDataMenu->OnUseLocalDataClick();
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(User().stage, 1);
  const nlohmann::json stored = ServerRecord();
  // The choice replaces the record even though it lowers the server's stage from 4 to 1.
  EXPECT_EQ(stored["stage"], 1);
  EXPECT_EQ(stored["save_id"], localSave);

  // The next start of device A finds the save of device B on the server.
  QuitGame();
  StartDevice(folder.Path());
  ASSERT_TRUE(FramesUntil([this] { return IsOpen("SyncDataMenu"); }));
}

TEST_F(ServerEndToEndTest, AnExpiredTokenIsClearedAndUploadsStopUntilTheNextLink) {
  StartServer({"--token-lifetime", "2"});
  StartDevice(folder.Path());
  LinkByPin();
  ASSERT_TRUE(Assets().playerPrefSO.IsAccessTokenValid());
  QuitGame();

  // The server's clock passes the expiry while this device's is held back: the refresh is refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The sleep of 2.5 s outlasts the 2 s token on the server. With its own clock 10 s back, the
  // device still takes the token as valid and sends it, so the refusal comes from the server and
  // not from the local check.
  clock.AdvanceSeconds(-10);
  StartDevice(folder.Path());
  ASSERT_TRUE(FramesUntil([this] { return log->Contains(engine::LogLevel::Error, "Preload Data Fail"); }));
  EXPECT_TRUE(Assets().playerPrefSO.AccessToken().empty()) << "the refused token is cleared";
  EXPECT_FALSE(Assets().gameStateSO.isPreloaded);
  const int linkedStage = User().stage;
  CatchFish(1);
  EXPECT_EQ(User().stage, linkedStage + 1) << "play goes on";
  QuitGame();

  // The next start does not ask the server; linking again brings uploads back.
  clock.AdvanceSeconds(20);
  StartDevice(folder.Path());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "access token invalid"));
  EXPECT_NE(User().id, 0) << "the record stays linked to its account";
  // The shifts of -10 and +20 can leave the device ahead of real time, where a 2 s token would
  // look expired on arrival.
  clock.SetUtcNow(engine::SystemClock().UtcNow());  // the new token lives 2 s of the server's time
  LinkByPin();
  EXPECT_TRUE(Assets().playerPrefSO.IsAccessTokenValid());
  EXPECT_TRUE(Account().accountUi->activeSelf());
  // This read has to follow the link closely, since it carries the new 2 s token.
  EXPECT_EQ(ServerRecord()["stage"], linkedStage + 1) << "the catch made without a token is on the server now";
}

TEST_F(ServerEndToEndTest, APackBoughtWhileLinkedIsAcceptedWithItsReceiptAndAForgedReceiptIsRefused) {
  StartServer();
  StartDevice(folder.Path());
  LinkByPin();
  // The outcome is queued before the purchase starts, so the scripted payment has an answer to
  // give.
  Assets().services.scriptedPayments.outcomes.push_back(device::PaymentOutcome::Paid);
  Parts().iapManager->StoreController()->InitiatePurchase("driftline.gems_550");
  ASSERT_TRUE(FramesUntil([this] { return ServerRecord()["receipts"].size() == 1; })) << backend->Log();
  ASSERT_TRUE(FramesUntilIdle());
  ASSERT_EQ(User().ReceiptList().size(), 1u);
  // A copy, because the receipt list grows later in the test.
  const PurchaseParams bought = User().ReceiptList()[0];
  nlohmann::json stored = ServerRecord();
  EXPECT_EQ(stored["receipts"][0]["TransactionID"], bought.TransactionID);
  EXPECT_EQ(stored["gem_str"], "550");
  EXPECT_NE(backend->Log().find("receipt " + bought.TransactionID + " credited"), std::string::npos) << backend->Log();

  // The same order under another TransactionID, signed by another installation's key.
  testsupport::TempDir elsewhere;
  device::ReceiptSigner forger(elsewhere.Path());
  // The payload is JSON whose "json" field is itself a string of JSON, hence two parses. The
  // ordered type keeps the order's fields in their original sequence when it is dumped again.
  nlohmann::ordered_json order = nlohmann::ordered_json::parse(
      nlohmann::json::parse(bought.Payload)["json"].get<std::string>());
  const std::string forgedId = "DLT.0123456789abcdef01234567";
  order["orderId"] = forgedId;
  order["productId"] = "driftline.gems_6500";
  const std::string orderText = order.dump();
  std::string error;
  // The signature covers exactly orderText, and the same string goes into the payload. The receipt
  // is therefore consistent in itself, and only the key is foreign to the account. A signing error
  // becomes an empty string, caught on the next line.
  const std::string signature = forger.Sign(orderText, error).value_or("");
  ASSERT_FALSE(signature.empty()) << error;
  User().AddReceipt({bought.Store, forgedId, nlohmann::json({{"json", orderText}, {"signature", signature}}).dump()});
  // The local record now claims 550 + 6500 = 7050 gems, while the server must stay at 550.
  User().gem = User().gem + BigDouble(6500);
  Assets().playerPrefSO.SaveUserInPlayerPref();
  Assets().channels.networkSaveMeEvent.Raise(false);
  ASSERT_TRUE(FramesUntilIdle());

  EXPECT_EQ(std::string(Parts().messageMenu->messageText->text()),
            "A purchase receipt is not signed by a device of this account");
  stored = ServerRecord();
  EXPECT_EQ(stored["receipts"].size(), 1u) << "the server keeps the record it had";
  EXPECT_EQ(stored["gem_str"], "550");
  EXPECT_EQ(User().ReceiptList().size(), 2u) << "the local record is kept";
  // Read from the stored preferences, not from memory, to show that the refusal did not roll back
  // the saved record.
  const nlohmann::json saved = nlohmann::json::parse(Assets().preferences.GetString(PlayerPrefSO::USER_KEY, "{}"));
  EXPECT_EQ(saved["receipts"].size(), 2u);
  EXPECT_EQ(saved["gem_str"], "7050");
  const std::string serverLog = backend->Log();
  EXPECT_NE(serverLog.find("receipt " + forgedId + ": no key of the account signed it"), std::string::npos)
      << serverLog;
  EXPECT_EQ(serverLog.find(signature), std::string::npos) << "the log names the receipt, not its payload";
  EXPECT_FALSE(log->ContainsAnywhere(Assets().playerPrefSO.AccessToken()));
}

}  // namespace
}  // namespace driftline::e2e
