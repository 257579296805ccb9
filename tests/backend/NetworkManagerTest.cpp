/*
 * Runs the network manager against a test server inside a frame loop and checks three things: the
 * requests that arrive, the events raised on its channels and the state left in the profile and
 * game state. A test installs an answer handler, may store a token, calls the manager and then
 * pumps frames until nothing is pending. Answers take effect while frames run, so checks made
 * before the pumping see just what the call itself did. Events are gathered in order in `raised`,
 * which keeps growing through a test unless it is cleared.
 */
#include <nlohmann/json.hpp>

#include "backend/BackendFixture.h"
#include "core/UserModelJson.h"
#include "device/ReceiptSigner.h"

namespace driftline::backendtest {
namespace {

class NetworkManagerTest : public BackendFixture {};

TEST_F(NetworkManagerTest, TheVersionRequestGoesToTheProductionServerWithoutATokenAndAnswersOnItsChannels) {
  // `Answer` has two forms: with a function it installs the server's handler, with a status and a
  // body it builds one reply.
  Answer([](const Request&) { return Answer(200, R"({"version":"0.3"})"); });
  // A valid token is stored so that the missing authorization header checked below is down to the
  // request itself and not to an empty profile.
  GiveToken();
  network->GetVersion(false);
  EXPECT_EQ(raised, std::vector<std::string>{"open Blocker"}) << "the blocker opens before the answer";
  ASSERT_TRUE(FramesUntilIdle());

  // The count is asserted first because indexing an empty list would be undefined behaviour.
  ASSERT_EQ(server.Requests().size(), 1u);
  const Request request = server.Requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/api/v1/app/version/android");
  EXPECT_EQ(request.headers.count("authorization"), 0u);
  EXPECT_EQ(gameState.serverRequiredVersion, "0.3");
  EXPECT_EQ(raised, (std::vector<std::string>{"open Blocker", "preloadSuccess(false)", "close Blocker"}));
}

TEST_F(NetworkManagerTest, RefreshAndDownloadCarryTheTokenAndKeepWhatTheyGet) {
  // The refresh path gets a new token; other paths get a user record, which is what the download
  // needs.
  Answer([](const Request& r) {
    if (r.path == "/api/v1/refresh_token")
      return Answer(200, R"({"code":0,"expire":"2098-05-01T00:00:00Z","token":"new"})");
    return Answer(200, R"({"id":42,"stage":12,"save_id":"S"})");
  });
  GiveToken();
  network->RefreshToken(true);
  // The refresh must be answered before the download starts, since the second request has to carry
  // the token that the first one stored.
  ASSERT_TRUE(FramesUntilIdle());
  network->GetMe(true);
  ASSERT_TRUE(FramesUntilIdle());

  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].headers.at("authorization"), std::string("Bearer ") + TOKEN);
  EXPECT_EQ(server.Requests()[1].headers.at("authorization"), "Bearer new");
  EXPECT_EQ(profile.AccessToken(), "new");
  EXPECT_TRUE(profile.isRefreshedToken);
  ASSERT_TRUE(gameState.tempServerUserModel.has_value());
  EXPECT_EQ(gameState.tempServerUserModel->stage, 12);
  // Both calls run in the background: no blocker is opened, yet each answer still ends with a
  // close.
  EXPECT_EQ(raised, (std::vector<std::string>{"preloadSuccess(true)", "close Blocker", "preloadSuccess(true)",
                                              "close Blocker"}));
  EXPECT_FALSE(log->ContainsAnywhere(TOKEN));
  EXPECT_FALSE(log->ContainsAnywhere("Bearer"));
}

// One row of the failure table: the status and body to serve, the message expected in the dialog
// and the log, and whether the stored token must be gone afterwards.
struct ErrorCase {
  const char* name;
  int status;
  std::string body;
  std::string shown;
  bool tokenCleared;
};

// Only the body decides the message; the status is not read.
TEST_F(NetworkManagerTest, AFailedForegroundRequestShowsWhatTheBodySays) {
  // An err_code of 401 or the message user_unauthorized means the sign-in is over and clears the
  // token, so the 403 row with code 7 does it too. Another code shows its own message, or a
  // general server error if it has none. A body that is not a usable record gives the connection
  // message, even with status 200.
  const std::vector<ErrorCase> cases = {
      {"401 without message", 401, R"({"err_code":401})", "Your sign-in has expired. Please link your account again.",
       true},
      {"other code, user_unauthorized", 403, R"({"err_code":7,"message":"user_unauthorized"})",
       "Your sign-in has expired. Please link your account again.", true},
      {"no message", 500, R"({"err_code":500})", "A server error has occurred. Please try again later.", false},
      {"the server's words", 422, R"({"err_code":422,"message":"phone number is not valid"})",
       "phone number is not valid", false},
      {"empty error body", 500, "", "Unable to connect to the server. Please check your connection.", false},
      {"an error page", 502, "<html>Bad Gateway</html>",
       "Unable to connect to the server. Please check your connection.", false},
      {"a JSON array", 500, "[1,2]", "Unable to connect to the server. Please check your connection.", false},
      {"success that is no record", 200, "not json", "Unable to connect to the server. Please check your connection.",
       false},
      {"success of the wrong type", 200, R"({"version":3})",
       "Unable to connect to the server. Please check your connection.", false},
  };
  for (const ErrorCase& c : cases) {
    // The handler keeps a reference to the row, which lives in `cases`, and the next round
    // replaces the handler.
    Answer([&c](const Request&) { return Answer(c.status, c.body); });
    // The token is stored again for each row because earlier rows clear it; otherwise the rows
    // that expect it to be kept would fail.
    GiveToken();
    raised.clear();
    dialogs.clear();
    network->GetVersion(false);
    ASSERT_TRUE(FramesUntilIdle()) << c.name;
    ASSERT_EQ(dialogs.size(), 1u) << c.name;
    EXPECT_EQ(dialogs[0].type, MessageType::AutoClose) << c.name;
    EXPECT_EQ(dialogs[0].message, c.shown) << c.name;
    EXPECT_EQ(profile.AccessToken().empty(), c.tokenCleared) << c.name;
    EXPECT_EQ(raised.back(), "close Blocker") << c.name;
    // A foreground failure is told through the dialog; preloadFail belongs to background requests.
    EXPECT_FALSE(Raised("preloadFail")) << c.name;
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.shown)) << c.name;
  }
}

TEST_F(NetworkManagerTest, ABackgroundFailureIsOnlyLoggedAndAnnounced) {
  // With the base address on a closed port the connection itself fails, so there is no status or
  // body to judge.
  network->SetBaseUrls(
      {{ServerEnvEnum::Production, "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort())}});
  network->GetVersion(true);
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(raised, (std::vector<std::string>{"preloadFail", "close Blocker"}));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Unable to connect to the server"));
}

TEST_F(NetworkManagerTest, NoUploadWithoutAValidTokenAndNoneBeforeThePreloadCompleted) {
  Answer([](const Request& r) { return Answer(200, r.body); });
  // The three refusals come in order: no token, an expired token, then a valid token before the
  // preload. The first two are silent, though the preload is not complete either, so the token is
  // checked before the preload.
  network->SaveMe(false);
  profile.SetAccessToken(TokenModel{0, "2001-01-01T00:00:00Z", TOKEN});  // expired
  network->SaveMe(true);
  EXPECT_TRUE(raised.empty());

  GiveToken();
  network->SaveMe(false);
  // Here the upload turns into a request to preload, raised within the call itself.
  EXPECT_EQ(raised, std::vector<std::string>{"preloadData(true)"});
  // Frames still run so that a request started by mistake would have time to reach the server
  // before the check for none.
  FramesUntilIdle();
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NetworkManagerTest, AnUploadSendsTheLocalRecordAndOnlyAForegroundOneIsAnnounced) {
  // The server sends the record back with an id of its own, so the id found in the profile at the
  // end can only have come from the answer.
  Answer([](const Request& r) {
    nlohmann::json stored = nlohmann::json::parse(r.body);
    stored["id"] = 77;
    return Answer(200, stored.dump());
  });
  GiveToken();
  gameState.isPreloaded = true;
  profile.userModel.stage = 12;

  network->SaveMe(true);
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(raised, std::vector<std::string>{"close Blocker"});
  network->SaveMe(false);
  ASSERT_TRUE(FramesUntilIdle());
  // The list still begins with the close from the background upload; the five events after it
  // belong to the foreground one.
  EXPECT_EQ(raised, (std::vector<std::string>{"close Blocker", "open Blocker", "saveMeSuccess", "refreshPlayerInfo",
                                              "close Blocker"}));

  ASSERT_EQ(server.Requests().size(), 2u);
  const Request put = server.Requests()[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.path, "/api/v1/me");
  EXPECT_EQ(put.headers.at("content-type"), "application/json");
  EXPECT_EQ(nlohmann::json::parse(put.body)["stage"], 12);
  EXPECT_EQ(profile.userModel.id, 77) << "the server's identity is taken";
}

TEST_F(NetworkManagerTest, AnUploadAskedForDuringOneInFlightSendsTheNewestRecordAfterIt) {
  // The delay of 200 ms keeps the first upload in flight while the next two are asked for.
  Answer([](const Request& r) {
    Reply reply = Answer(200, r.body);
    reply.delayMs = 200;
    return reply;
  });
  GiveToken();
  gameState.isPreloaded = true;
  profile.userModel.stage = 1;
  // The first body is fixed at stage 1. The asks at stages 2 and 3 merge into one follow-up, which
  // reads the record when it starts and therefore sends stage 3; stage 2 is not sent.
  network->SaveMe(true);
  EXPECT_TRUE(network->IsUploading());
  profile.userModel.stage = 2;
  network->SaveMe(true);
  profile.userModel.stage = 3;
  network->SaveMe(false);
  // Both conditions are needed: the second request is counted when it arrives, but its delayed
  // answer is still on the way until nothing is in flight.
  ASSERT_TRUE(FramesUntil([this] { return server.Requests().size() == 2 && http.InFlight() == 0; }));
  FramesUntilIdle();

  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(server.Requests()[0].body)["stage"], 1);
  EXPECT_EQ(nlohmann::json::parse(server.Requests()[1].body)["stage"], 3);
  EXPECT_TRUE(Raised("saveMeSuccess")) << "a foreground ask made the second upload a foreground one";
  EXPECT_FALSE(network->IsUploading());
}

// Sets up the case in which an upload needs a registered key: a signer is attached, the token is
// valid, the preload is done and the record holds one receipt. `keyFolder` is declared before
// `signer` because the signer is built from its path.
class ReceiptKeyTest : public NetworkManagerTest {
 protected:
  void SetUp() override {
    NetworkManagerTest::SetUp();
    network->receiptSigner = &signer;
    GiveToken();
    gameState.isPreloaded = true;
    profile.userModel.AddReceipt({"Driftline Test Store", "DLT.000000000000000000000001", "{}"});
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const Request& r : server.Requests()) paths.push_back(r.method + " " + r.path);
    return paths;
  }
  // Gives an empty text if the signer has no key to offer.
  std::string Key() {
    std::string error;
    return signer.PublicKey(error).value_or("");
  }
  testsupport::TempDir keyFolder;
  device::ReceiptSigner signer{keyFolder.Path()};
};

TEST_F(ReceiptKeyTest, TheKeyIsRegisteredOnceForEachSignInBeforeTheFirstUploadWithReceipts) {
  Answer([](const Request& r) { return Answer(200, r.path == "/api/v1/me" ? r.body : R"({"public_key":""})"); });
  network->SaveMe(true);
  // One ask leads to two requests, the key and then the record. Waiting for the upload to end
  // matters because a request is counted before its answer has been handled.
  ASSERT_TRUE(FramesUntil([this] { return server.Requests().size() == 2 && !network->IsUploading(); }));
  network->SaveMe(true);
  ASSERT_TRUE(FramesUntil([this] { return server.Requests().size() == 3 && !network->IsUploading(); }));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"PUT /api/v1/me/receipt-keys", "PUT /api/v1/me", "PUT /api/v1/me"}));
  const Request key = server.Requests()[0];
  EXPECT_EQ(key.headers.at("authorization"), std::string("Bearer ") + TOKEN);
  EXPECT_EQ(nlohmann::json::parse(key.body), nlohmann::json({{"public_key", Key()}}));

  // Another sign-in may be another account.
  profile.SetAccessToken(TokenModel{0, FAR_EXPIRY, "another-token-0123456789"});
  // The changed token makes the key count as unregistered, so this ask adds two requests: 3 + 2 =
  // 5, with the key at index 3.
  network->SaveMe(true);
  ASSERT_TRUE(FramesUntil([this] { return server.Requests().size() == 5 && !network->IsUploading(); }));
  EXPECT_EQ(Paths()[3], "PUT /api/v1/me/receipt-keys");
  EXPECT_FALSE(log->ContainsAnywhere(TOKEN));
}

TEST_F(ReceiptKeyTest, ARefusedKeyHoldsTheUploadBackUntilTheNextAsk) {
  // Only the record's own path would succeed, so a record that was sent in spite of the refused
  // key would show up in the paths.
  Answer([](const Request& r) {
    return Answer(r.path == "/api/v1/me" ? 200 : 503, r.path == "/api/v1/me" ? r.body : "");
  });
  network->SaveMe(true);
  ASSERT_TRUE(FramesUntil([this] { return !network->IsUploading() && http.InFlight() == 0; }));
  EXPECT_EQ(Paths(), std::vector<std::string>{"PUT /api/v1/me/receipt-keys"});
  EXPECT_TRUE(Raised("preloadFail"));
  network->SaveMe(true);
  ASSERT_TRUE(FramesUntil([this] { return server.Requests().size() == 2 && !network->IsUploading(); }));
  EXPECT_EQ(Paths()[1], "PUT /api/v1/me/receipt-keys") << "asked again, not skipped";
}

TEST_F(NetworkManagerTest, ARecordWithoutReceiptsRegistersNoKey) {
  // The plain fixture is used with a signer of its own, because the receipt fixture puts a receipt
  // into the record.
  testsupport::TempDir keyFolder;
  device::ReceiptSigner signer(keyFolder.Path());
  network->receiptSigner = &signer;
  Answer([](const Request& r) { return Answer(200, r.body); });
  GiveToken();
  gameState.isPreloaded = true;
  network->SaveMe(true);
  ASSERT_TRUE(FramesUntilIdle());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/api/v1/me");
  // The key pair is made on first need, so an upload without receipts must leave the folder
  // without a key file.
  EXPECT_FALSE(std::filesystem::exists(keyFolder.Path() / device::ReceiptSigner::KEY_FILE)) << "no key pair made";
}

TEST_F(NetworkManagerTest, LoginPinAndAuthSendTheirBodiesAndAnnounceTheirSuccess) {
  Answer([](const Request& r) {
    if (r.path == "/api/v1/auth") return Answer(200, R"({"code":0,"expire":"2099-02-02T00:00:00Z","token":"t2"})");
    return Answer(200, R"({"status":1})");
  });
  // Each call is finished before the next one, which fixes both the order of the requests and the
  // grouping of the events.
  network->Login("mobile", "852-91234567");
  ASSERT_TRUE(FramesUntilIdle());
  network->SendPin("852-91234567");
  ASSERT_TRUE(FramesUntilIdle());
  network->Auth("mobile", "852-91234567", "123456");
  ASSERT_TRUE(FramesUntilIdle());

  ASSERT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(server.Requests()[0].path, "/api/v1/users/login");
  // Bodies are compared as text, so field names, field order and the empty pin of a login are all
  // part of the check.
  EXPECT_EQ(server.Requests()[0].body, R"({"platform":"mobile","platform_user_id":"852-91234567","pin":""})");
  EXPECT_EQ(server.Requests()[1].path, "/api/v1/users/phone_pin");
  EXPECT_EQ(server.Requests()[1].body, R"({"phone":"852-91234567"})");
  EXPECT_EQ(server.Requests()[2].body, R"({"platform":"mobile","platform_user_id":"852-91234567","pin":"123456"})");
  EXPECT_EQ(profile.AccessToken(), "t2");
  EXPECT_EQ(raised, (std::vector<std::string>{"open Blocker", "sendPinSuccess", "close Blocker", "open Blocker",
                                              "sendPinSuccess", "close Blocker", "open Blocker", "authSuccess",
                                              "close Blocker"}));
  EXPECT_FALSE(log->ContainsAnywhere("123456"));
}

TEST_F(NetworkManagerTest, APinRequestWithAValidTokenReportsSuccessAtOnceAndAgainOnTheAnswer) {
  Answer([](const Request&) { return Answer(200, "{}"); });
  GiveToken();
  network->SendPin("1-5550100");
  // With a valid token the success is raised inside the call, even before the blocker opens. The
  // answer raises it again, so a listener has to cope with two.
  EXPECT_EQ(raised, (std::vector<std::string>{"sendPinSuccess", "open Blocker"}));
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(raised.back(), "close Blocker");
  EXPECT_EQ(std::count(raised.begin(), raised.end(), "sendPinSuccess"), 2);
}

TEST_F(NetworkManagerTest, ADownloadedRecordTheReaderRefusesIsABackgroundFailure) {
  // The stage is text where a number is expected. The status is 200, yet the record is refused as
  // a whole and nothing is stored.
  Answer([](const Request&) { return Answer(200, R"({"stage":"nineteen"})"); });
  GiveToken();
  network->GetMe(true);
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_FALSE(gameState.tempServerUserModel.has_value());
  EXPECT_EQ(raised, (std::vector<std::string>{"preloadFail", "close Blocker"}));
}

TEST_F(NetworkManagerTest, WithoutAServerEveryRequestFailsInTheNextFrame) {
  network->SetBaseUrls({});
  network->GetVersion(true);
  // The failure is not raised from within the call: a caller gets it in a later frame, just as
  // with a real answer.
  EXPECT_TRUE(raised.empty());
  engine.Frame(1.0 / 60);
  EXPECT_EQ(raised, (std::vector<std::string>{"preloadFail", "close Blocker"}));
}

}  // namespace
}  // namespace driftline::backendtest
