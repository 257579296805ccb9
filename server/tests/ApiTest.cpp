/*
 * Drives the HTTP API of a test server through a real client, with every test repeated for each
 * engine in ENGINES. SetUp calls Start, which opens a new database in the fixture's own folder and
 * puts a server and a client on it. Tests set the server's clock through server->now, so limits
 * and expiries are checked to the second without sleeping, and they read the PINs that were sent
 * from server->sms. The two derived fixtures differ only in the settings they hand to Start.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/UserModel.h"
#include "core/UserModelJson.h"
#include "engine/runtime/DateTime.h"
#include "support/Api.h"
#include "support/Engines.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace serversupport;
using driftline::server::ApiSettings;

constexpr const char* PHONE = "852-91234567";
// Compared as whole text, so the order of the keys and the spacing count too.
constexpr const char* UNAUTHORIZED_BODY = R"({"err_code":401,"message":"user_unauthorized"})";

class ServerApiTest : public ::testing::TestWithParam<std::string> {
 protected:
  // An empty location means the engine cannot run here. The skip returns from Start with server
  // and client still null, which is harmless because GoogleTest does not run the body of a test
  // skipped during SetUp.
  void Start(ApiSettings settings = {}) {
    std::string why;
    std::string location = NewDatabase(GetParam(), folder.Path(), why);
    if (location.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    server = std::make_unique<TestServer>(location, settings);
    client = std::make_unique<httplib::Client>(server->Client());
  }
  void SetUp() override { Start(); }

  Answer Get(const std::string& path, const std::string& token = "") { return Call(*client, "GET", path, "", token); }
  Answer Put(const std::string& body, const std::string& token) {
    return Call(*client, "PUT", "/api/v1/me", body, token);
  }
  Answer Post(const std::string& path, const std::string& body) { return Call(*client, "POST", path, body); }
  Answer Auth(const std::string& phone, const std::string& pin) {
    return Post("/api/v1/auth", LoginBody(phone, pin).dump());
  }
  Answer Login(const std::string& phone) { return Post("/api/v1/users/login", LoginBody(phone).dump()); }

  // Declared first and so destroyed last: the client and the server go before the folder the
  // database was made in.
  testsupport::TempDir folder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<httplib::Client> client;
};

// A six-digit PIN other than the one sent.
std::string WrongPin(const std::string& pin) { return pin == "000000" ? "000001" : "000000"; }

TEST_P(ServerApiTest, ANewPlayerIsLinkedByPinAndKeepsItsRecord) {
  Answer login = Login(PHONE);
  ASSERT_EQ(login.status, 200) << login.text;
  EXPECT_EQ(login.text, R"({"status":0,"pin":""})");  // the PIN goes by SMS only
  std::string pin = server->sms.Last(PHONE);
  ASSERT_EQ(pin.size(), 6u);

  Answer auth = Auth(PHONE, pin);
  ASSERT_EQ(auth.status, 200) << auth.text;
  std::string token = auth.json["token"];
  EXPECT_EQ(token.size(), 64u);
  // The game reads the expiry with its own parser, in any zone, as the moment the token ends.
  for (int zone : {-720, 0, 480, 840}) {
    auto expiry = engine::DateTime::ParseGeneral(auth.json["expire"].get<std::string>(), zone);
    ASSERT_TRUE(expiry) << auth.json["expire"];
    // One instant is expected for all four zones, so the text must not depend on the zone the
    // reader assumes. The lifetime counts from START, as the clock has not moved since the
    // sign-in.
    EXPECT_EQ(*expiry - engine::DateTime::UnixEpoch(),
              engine::TimeSpan::FromSeconds(double(TestServer::START + ApiSettings().tokenLifetimeSeconds)));
  }

  // Before the first upload the answer already carries the account's id and masked number, but no
  // save.
  Answer empty = Get("/api/v1/me", token);
  ASSERT_EQ(empty.status, 200) << empty.text;
  int64_t accountId = empty.json["id"];
  EXPECT_GT(accountId, 0);
  // The mask keeps the country code and the last two digits: 91234567 becomes six stars and 67.
  EXPECT_EQ(empty.json["user_identities"][0]["masked_platform_user_id"], "852-******67");
  EXPECT_TRUE(driftline::UserModelJson::ReadText(empty.text).save_id.empty());  // the game keeps its own save

  Answer put = Put(PlayedRecord(57, "localsave0000001"), token);
  ASSERT_EQ(put.status, 200) << put.text;
  driftline::UserModel stored = driftline::UserModelJson::ReadText(put.text);
  // The stored record carries the id the server gave this account, which the test never passed to
  // PlayedRecord.
  EXPECT_EQ(stored.id, accountId);
  EXPECT_EQ(stored.save_id, "localsave0000001");
  EXPECT_EQ(stored.stage, 57);
  EXPECT_EQ(stored.UserFishes().Size(), 12u);
  ASSERT_EQ(stored.user_identities.size(), 1u);
  EXPECT_EQ(stored.user_identities[0].masked_platform_user_id, "852-******67");
  // A later GET must answer the very text the PUT answered, byte for byte.
  EXPECT_EQ(Get("/api/v1/me", token).text, put.text);
}

TEST_P(ServerApiTest, ASecondDeviceSignsInWithTheSameNumberAndFindsTheRecord) {
  std::string first = SignIn(*server, *client, PHONE);
  Answer put = Put(PlayedRecord(33, "firstdevice00001"), first);
  ASSERT_EQ(put.status, 200) << put.text;
  server->now += 120;
  std::string second = SignIn(*server, *client, PHONE);
  EXPECT_NE(second, first);
  // The second device has uploaded nothing, so this text can only come from the first device's
  // upload: the record belongs to the number, not to the token.
  EXPECT_EQ(Get("/api/v1/me", second).text, put.text);
  EXPECT_EQ(Get("/api/v1/me", first).status, 200);  // both devices stay signed in

  // Another number gets an account of its own and sees nothing of the first one's save.
  std::string other = SignIn(*server, *client, "44-7700900123");
  Answer otherMe = Get("/api/v1/me", other);
  EXPECT_NE(otherMe.json["id"], put.json["id"]);
  EXPECT_FALSE(otherMe.json.contains("save_id"));
}

TEST_P(ServerApiTest, RefreshGivesANewTokenAndTheOldOneEndsSoonAfter) {
  std::string old = SignIn(*server, *client, PHONE);
  server->now += 3600;
  Answer refreshed = Get("/api/v1/refresh_token", old);
  ASSERT_EQ(refreshed.status, 200) << refreshed.text;
  std::string token = refreshed.json["token"];
  EXPECT_NE(token, old);
  auto expiry = engine::DateTime::ParseGeneral(refreshed.json["expire"].get<std::string>(), 0);
  ASSERT_TRUE(expiry);
  // The new lifetime counts from the refresh, not from the sign-in, hence the extra 3600 seconds.
  EXPECT_EQ(*expiry - engine::DateTime::UnixEpoch(),
            engine::TimeSpan::FromSeconds(double(TestServer::START + 3600 + ApiSettings().tokenLifetimeSeconds)));
  // A second refresh racing from the same device still works for a moment.
  EXPECT_EQ(Get("/api/v1/me", old).status, 200);
  // Moves the clock to exactly 60 seconds after the refresh. The old token must be refused at that
  // second already, for reading and for another refresh, while the new one goes on working.
  server->now += driftline::server::Storage::ROTATED_TOKEN_GRACE_SECONDS;
  EXPECT_EQ(Get("/api/v1/me", old).text, UNAUTHORIZED_BODY);
  EXPECT_EQ(Get("/api/v1/refresh_token", old).text, UNAUTHORIZED_BODY);
  EXPECT_EQ(Get("/api/v1/me", token).status, 200);
}

TEST_P(ServerApiTest, AnExpiredTokenIsUnauthorizedEverywhere) {
  std::string token = SignIn(*server, *client, PHONE);
  ASSERT_EQ(Put(PlayedRecord(5, "expiring00000001"), token).status, 200);
  // Lands on the expiry second itself, which already counts as expired.
  server->now += ApiSettings().tokenLifetimeSeconds;
  EXPECT_EQ(Get("/api/v1/me", token).text, UNAUTHORIZED_BODY);
  EXPECT_EQ(Put(PlayedRecord(6, "expiring00000001"), token).text, UNAUTHORIZED_BODY);
  // An expired token cannot be exchanged for a new one either, so the player has to sign in again.
  Answer refresh = Get("/api/v1/refresh_token", token);
  EXPECT_EQ(refresh.status, 401);
  EXPECT_EQ(refresh.text, UNAUTHORIZED_BODY);
}

TEST_P(ServerApiTest, AHeaderWithoutAKnownTokenIsUnauthorized) {
  std::string token = SignIn(*server, *client, PHONE);
  std::string upper = token;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  // Most rows bend the real token in one way: another scheme, 63 characters instead of 64, upper
  // case, or text after it. The rest carry no token or one that was never given out. All must get
  // the same answer, so a client cannot tell the cases apart.
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"none", ""},
      {"empty bearer", "Bearer "},
      {"basic", "Basic " + token},
      {"short", "Bearer " + token.substr(1)},
      {"upper case", "Bearer " + upper},
      {"unknown", "Bearer " + std::string(64, 'a')},
      {"hash-like", "Bearer " + std::string(64, '0')},
      {"trailing text", "Bearer " + token + " x"},
      {"sql", "Bearer ' OR '1'='1"},
  };
  for (const auto& [name, header] : headers) {
    httplib::Headers sent;
    // The "none" row sends no Authorization header at all, unlike "empty bearer", which sends one
    // without a token.
    if (!header.empty()) sent.emplace("Authorization", header);
    for (const char* path : {"/api/v1/me", "/api/v1/refresh_token"}) {
      auto result = client->Get(path, sent);
      ASSERT_TRUE(result) << name;
      EXPECT_EQ(result->status, 401) << name << " " << path;
      EXPECT_EQ(result->body, UNAUTHORIZED_BODY) << name << " " << path;
    }
    auto put = client->Put("/api/v1/me", sent, PlayedRecord(1, "x"), "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->body, UNAUTHORIZED_BODY) << name;
  }
  // The real token still works, so the refusals came from the headers and none of these requests
  // ended it.
  EXPECT_EQ(Get("/api/v1/me", token).status, 200);
}

TEST_P(ServerApiTest, TokensAndPinsAreStoredOnlyAsHashes) {
  std::string token = SignIn(*server, *client, PHONE);
  ASSERT_EQ(Login("852-55554444").status, 200);
  // One PIN belongs to a number that has signed in, the other to a number that only asked for it,
  // so a spent and a waiting PIN are both looked for.
  std::vector<std::string> secrets = {token, server->sms.Last(PHONE), server->sms.Last("852-55554444")};
  auto connection = server->Db().Connect();
  // The list is kept by hand: a table added to the schema is checked only once it is named here.
  for (const char* table : {"accounts", "tokens", "pins", "pin_sends", "send_locks", "records", "revisions"}) {
    auto rows = connection->Run(std::string("SELECT * FROM ") + table);
    for (const auto& row : rows.rows) {
      for (const auto& cell : row) {
        if (!cell) continue;
        // The token is searched for inside each cell, as 64 characters do not turn up by chance.
        // The PINs are compared with whole cells only, because six digits could well occur within
        // a hash or a longer number.
        EXPECT_EQ(cell->find(token), std::string::npos) << table;
        for (const std::string& secret : secrets) EXPECT_NE(*cell, secret) << table;
      }
    }
  }
}

struct PinCase {
  const char* name;
  // Made with the first PIN's number before any second PIN is asked for. Each must be answered as
  // wrong, including the fifth, which uses up the last try.
  int wrongTries;
  // Added to the clock after the wrong tries and just before the right PIN is sent.
  int64_t secondsLater;
  bool sentAgain;  // a new PIN asked for after the first
  int uses;  // right PIN sent this often
  const char* lastAnswer;  // message of the last right-PIN answer, "" for success
};

// The rows sit on both sides of each bound. After four wrong tries the right PIN is the fifth and
// gets in; after five it would be the sixth and is refused. At 599 seconds the PIN still works, at
// 600 it does not.
TEST_P(ServerApiTest, APinIsAcceptedOnceWithinTenMinutesAndFiveTries) {
  const PinCase cases[] = {
      {"right at once", 0, 0, false, 1, ""},
      {"four wrong tries first", 4, 0, false, 1, ""},
      {"five wrong tries end it", 5, 0, false, 1, "The PIN has expired; ask for a new one"},
      {"just in time", 0, 599, false, 1, ""},
      {"ten minutes later", 0, 600, false, 1, "The PIN has expired; ask for a new one"},
      {"used twice", 0, 0, false, 2, "The PIN has expired; ask for a new one"},
      {"a new PIN after wrong tries", 5, 0, true, 1, ""},
  };
  int n = 0;
  for (const PinCase& c : cases) {
    // A number of its own for each case, so that tries and sends counted in one do not spill into
    // the next.
    std::string phone = "86-1380013800" + std::to_string(n++);
    ASSERT_EQ(Login(phone).status, 200) << c.name;
    std::string pin = server->sms.Last(phone);
    for (int i = 0; i < c.wrongTries; ++i) {
      Answer wrong = Auth(phone, WrongPin(pin));
      EXPECT_TRUE(IsNetworkError(wrong, 403)) << c.name << wrong.text;
      EXPECT_EQ(wrong.json["message"], "The PIN is wrong") << c.name;
    }
    if (c.sentAgain) {
      ASSERT_EQ(Post("/api/v1/users/phone_pin", nlohmann::json{{"phone", phone}}.dump()).status, 200);
      // Every check counts as a try, so this one is taken from the new PIN's five, and the new PIN
      // must still be accepted below.
      EXPECT_TRUE(IsNetworkError(Auth(phone, pin), 403)) << c.name << ": the first PIN ends with the second";
      pin = server->sms.Last(phone);
    }
    server->now += c.secondsLater;
    Answer last;
    // Only the last answer is judged: in "used twice" it is the repeat that must be refused.
    for (int i = 0; i < c.uses; ++i) last = Auth(phone, pin);
    if (std::string(c.lastAnswer).empty()) {
      EXPECT_EQ(last.status, 200) << c.name << last.text;
    } else {
      EXPECT_TRUE(IsNetworkError(last, 403)) << c.name << last.text;
      EXPECT_EQ(last.json["message"], c.lastAnswer) << c.name;
    }
    // Back to the start, so the next case's secondsLater counts from the same moment.
    server->now = TestServer::START;
  }
}

// Each guess is counted before it is compared, so racing guesses cannot outnumber the tries.
TEST_P(ServerApiTest, AHundredParallelGuessesGetAtMostFiveComparisons) {
  // One round sends only wrong guesses, to count the comparisons; the other sends only the right
  // PIN, to show that it is spent once.
  for (bool right : {false, true}) {
    std::string phone = right ? "852-60000001" : "852-60000002";
    ASSERT_EQ(Login(phone).status, 200);
    std::string pin = server->sms.Last(phone);
    std::string guess = right ? pin : WrongPin(pin);
    std::vector<Answer> answers(100);
    std::vector<std::thread> guesses;
    for (size_t i = 0; i < answers.size(); ++i) {
      guesses.emplace_back([&, i] {
        // A client for each thread, so the requests really overlap instead of queueing on one
        // connection.
        httplib::Client own = server->Client();
        answers[i] = Call(own, "POST", "/api/v1/auth", LoginBody(phone, guess).dump());
      });
    }
    for (auto& thread : guesses) thread.join();
    int accepted = 0;
    int compared = 0;
    for (const Answer& answer : answers) {
      EXPECT_TRUE(answer.status == 200 || IsNetworkError(answer, 403)) << answer.status << answer.text;
      accepted += answer.status == 200;
      // Only these two answers show that the PIN was compared. Guesses that came too late get the
      // expired message and are not counted.
      compared += answer.status == 200 || answer.json["message"] == "The PIN is wrong";
    }
    EXPECT_EQ(accepted, right ? 1 : 0);
    // With the right PIN the first success spends it, so there is no fixed number of comparisons
    // to expect.
    if (!right) {
      EXPECT_EQ(compared, 5);
    }
    // After the wrong guesses even the right PIN is refused, as the tries are gone; after the
    // right ones it is already spent.
    EXPECT_EQ(Auth(phone, pin).status, 403) << "the PIN is dead after the storm";
  }
}

TEST_P(ServerApiTest, PinSendsAreLimitedPerNumberEvenWhenTheyRace) {
  std::vector<Answer> answers(40);
  std::vector<std::thread> sends;
  for (size_t i = 0; i < answers.size(); ++i) {
    sends.emplace_back([&, i] {
      httplib::Client own = server->Client();
      // Odd requests go to login and even ones to phone_pin. Both routes must draw on one count,
      // or ten sends would get through instead of five.
      answers[i] = Call(own, "POST", i % 2 ? "/api/v1/users/login" : "/api/v1/users/phone_pin",
                        i % 2 ? LoginBody(PHONE).dump() : nlohmann::json{{"phone", PHONE}}.dump());
    });
  }
  for (auto& thread : sends) thread.join();
  int sent = 0;
  for (const Answer& answer : answers) {
    ASSERT_TRUE(answer.status == 200 || IsNetworkError(answer, 429)) << answer.text;
    sent += answer.status == 200;
  }
  EXPECT_EQ(sent, 5);
  // The refused requests must not have sent an SMS either.
  EXPECT_EQ(server->sms.Sent(), 5);
  // All five sends were made at START, so the window of 3600 seconds still holds at 3599 and is
  // over one second later. The send refused in between must not lengthen the wait.
  server->now += 3599;
  EXPECT_TRUE(IsNetworkError(Login(PHONE), 429));
  server->now += 1;
  EXPECT_EQ(Login(PHONE).status, 200);
}

class ServerAddressLimitTest : public ServerApiTest {
 protected:
  void SetUp() override {
    ApiSettings settings;
    // Reached by giving each send a different number, so the limit per number plays no part.
    settings.pinLimits.perAddress = 8;
    Start(settings);
  }
};

TEST_P(ServerAddressLimitTest, PinSendsAreLimitedPerClientAddress) {
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Login("852-7000000" + std::to_string(i)).status, 200) << i;
  Answer refused = Login("852-79999999");
  EXPECT_TRUE(IsNetworkError(refused, 429)) << refused.text;
  // The refused number was sent no PIN.
  EXPECT_EQ(server->sms.Last("852-79999999"), "");
}

class ServerBehindAProxyTest : public ServerApiTest {
 protected:
  void SetUp() override {
    ApiSettings settings;
    settings.pinLimits.perAddress = 2;
    // The test's client connects from this address, so the server takes it for the proxy and reads
    // X-Forwarded-For.
    settings.trustedProxies = {"127.0.0.1"};
    Start(settings);
  }
  int LoginFrom(const std::string& forwardedFor, const std::string& phone) {
    auto result = client->Post("/api/v1/users/login", {{"X-Forwarded-For", forwardedFor}}, LoginBody(phone).dump(),
                               "application/json");
    // No response at all gives 0, which matches none of the expected statuses.
    return result ? result->status : 0;
  }
};

// Behind a trusted load balancer the limit counts the players, by the address it appends last.
TEST_P(ServerBehindAProxyTest, TheAddressLimitCountsTheAddressTheProxySaw) {
  // With a limit of 2, the address ending in .7 is counted here and again in the next request,
  // where it stands last in the list. The third request is refused. In the fourth, .8 stands last,
  // so that fresh address is counted and the send goes through.
  EXPECT_EQ(LoginFrom("203.0.113.7", "852-70000001"), 200);
  EXPECT_EQ(LoginFrom("198.51.100.1, 203.0.113.7", "852-70000002"), 200);
  EXPECT_EQ(LoginFrom("203.0.113.7", "852-70000003"), 429);
  EXPECT_EQ(LoginFrom("203.0.113.7, 203.0.113.8", "852-70000004"), 200) << "a client's own header is not believed";
}

// Without a trusted proxy, a client cannot dodge the limit with a header of its own.
TEST_P(ServerAddressLimitTest, AForwardedForHeaderFromAClientIsNotBelieved) {
  // Nine different header addresses over one real address: the first eight sends use up its limit
  // and the ninth, i = 8, is refused.
  for (int i = 0; i < 9; ++i) {
    auto result = client->Post("/api/v1/users/login", {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}},
                               LoginBody("852-7100000" + std::to_string(i)).dump(), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, i < 8 ? 200 : 429) << i;
  }
}

TEST_P(ServerApiTest, AGatewayThatFailsIsSaidAndTheNextSendWorks) {
  server->sms.failing = true;
  Answer failed = Login(PHONE);
  // The failed send is reported as 502 instead of a success the player would wait on in vain. It
  // must not block the number: the next login sends a PIN that works.
  EXPECT_TRUE(IsNetworkError(failed, 502)) << failed.text;
  server->sms.failing = false;
  ASSERT_EQ(Login(PHONE).status, 200);
  EXPECT_EQ(Auth(PHONE, server->sms.Last(PHONE)).status, 200);
}

TEST_P(ServerApiTest, PhoneNumbersAreCheckedBeforeAnythingIsSent) {
  // The rows mark the edges: one to four digits before the dash, with an optional plus, and four
  // to fifteen after it. Spaces, letters, a second dash and digits outside ASCII are refused.
  const std::pair<const char*, bool> numbers[] = {
      {"852-1234", true},
      {"1-123456789012345", true},
      {"+44-7700900123", true},
      {"1242-3595555", true},
      {"852-123", false},
      {"852-1234567890123456", false},
      {"12345-12345678", false},
      {"-12345678", false},
      {"852-", false},
      {"852 91234567", false},
      {"852-9123 4567", false},
      {"85a-91234567", false},
      {"852--91234567", false},
      {"", false},
      {"852-９１２３４５６７", false},
      {"852-1234'; --", false},
  };
  for (const auto& [number, valid] : numbers) {
    Answer answer = Login(number);
    if (valid) {
      EXPECT_EQ(answer.status, 200) << number << answer.text;
    } else {
      EXPECT_TRUE(IsNetworkError(answer, 400)) << number << answer.text;
      EXPECT_EQ(answer.json["message"], "Enter a valid mobile number") << number;
    }
  }
  // One SMS for each valid row, so no refused number reached the gateway.
  EXPECT_EQ(server->sms.Sent(), 4);
}

TEST_P(ServerApiTest, VersionIsTheLowestAppVersionAccepted) {
  Answer version = Get("/api/v1/app/version/android");
  EXPECT_EQ(version.status, 200);
  EXPECT_EQ(version.text, R"({"version":"0.1.0"})");
  EXPECT_TRUE(IsNetworkError(Get("/api/v1/app/version/ios"), 404));
  EXPECT_TRUE(IsNetworkError(Get("/api/v1/nothing"), 404));
  // The path exists for GET and PUT, yet another method on it is answered 404 like an unknown
  // path.
  EXPECT_TRUE(IsNetworkError(Post("/api/v1/me", "{}"), 404));
}

// A derived fixture is a suite of its own and does not inherit this: each needs its line here, or
// its tests run on no engine.
INSTANTIATE_TEST_SUITE_P(Engines, ServerApiTest, ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, ServerAddressLimitTest, ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, ServerBehindAProxyTest, ENGINES);

}  // namespace
