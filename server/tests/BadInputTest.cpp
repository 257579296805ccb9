/*
 * Sends malformed or out-of-range JSON to a running server and checks the status of each refusal
 * and what it left behind. The upload test first stores one good record, then reads it back after
 * each bad body. The sign-in test goes through both sign-in routes and ends by counting the
 * messages sent. SetUp gives each test a new database of the engine named by its parameter, so
 * nothing carries over between tests.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/Api.h"
#include "support/Engines.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace serversupport;

struct BadBody {
  const char* name;
  std::string body;
  int status;
};

// Each bracket opened is closed, so the text is valid JSON and only its depth can be refused:
// Nested(2) gives {"a":[[]]}.
std::string Nested(int depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// A record with one field replaced by raw JSON text.
std::string RecordWith(const std::string& key, const std::string& value) {
  // Starting from a good record leaves the replaced field as the only fault. The value is parsed
  // as JSON, so a text needs its own quotes.
  auto record = nlohmann::ordered_json::parse(PlayedRecord(20, "goodsave00000001"));
  record[key] = nlohmann::ordered_json::parse(value);
  return record.dump();
}

class ServerBadInputTest : public ::testing::TestWithParam<std::string> {
 protected:
  // A skip in SetUp keeps the test body from running, so the null server and client are not used.
  void SetUp() override {
    std::string why;
    std::string location = NewDatabase(GetParam(), folder.Path(), why);
    if (location.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    server = std::make_unique<TestServer>(location);
    client = std::make_unique<httplib::Client>(server->Client());
  }

  testsupport::TempDir folder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<httplib::Client> client;
};

TEST_P(ServerBadInputTest, ABadUploadIsRefusedWithANetworkErrorAndNothingIsStored) {
  std::string token = SignIn(*server, *client, "852-91234567");
  Answer good = Call(*client, "PUT", "/api/v1/me", PlayedRecord(20, "goodsave00000001"), token);
  ASSERT_EQ(good.status, 200) << good.text;
  // A body that cannot be read as a JSON object gets 400, one that is too long 413, and a readable
  // record with an unacceptable field 422. The long body is 262144 letters and 11 characters
  // around them. The stage 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
  const BadBody bodies[] = {
      {"empty", "", 400},
      {"not JSON", "stage=5", 400},
      {"truncated", PlayedRecord(21, "goodsave00000001").substr(0, 100), 400},
      {"an array", "[1,2]", 400},
      {"a string", "\"record\"", 400},
      {"null", "null", 400},
      {"invalid UTF-8", "{\"name\":\"\xff\xfe\"}", 400},
      {"overlong UTF-8", "{\"name\":\"\xc0\xaf\"}", 400},
      {"deep nesting", Nested(100'000), 400},
      {"nesting past the limit", Nested(40), 400},
      {"over 256 KiB", "{\"name\":\"" + std::string(256 * 1024, 'a') + "\"}", 413},
      {"number beyond a double", R"({"gold_str":"1","stage":1e400})", 400},
      {"stage as text", RecordWith("stage", "\"five\""), 422},
      {"stage beyond 32 bits", RecordWith("stage", "4294967296"), 422},
      {"gold not an amount", RecordWith("gold_str", "\"lots\""), 422},
      {"fish list an object", RecordWith("user_fishes", "{}"), 422},
      {"the same fish twice",
       RecordWith("user_fishes", R"([{"fish_id":1,"rarity_star":0},{"fish_id":1,"rarity_star":0}])"), 422},
      {"rarity out of range", RecordWith("user_fishes", R"([{"fish_id":1,"rarity_star":9}])"), 422},
      {"perk end not a date", RecordWith("user_perks", R"([{"perk_id":1,"end_time":"soon"}])"), 422},
  };
  for (const BadBody& bad : bodies) {
    Answer refused = Call(*client, "PUT", "/api/v1/me", bad.body, token);
    EXPECT_TRUE(IsNetworkError(refused, bad.status))
        << bad.name << ": " << refused.status << " " << refused.text.substr(0, 200);
    // The whole text is compared after each body, so even one changed field shows up under the
    // name of the body that caused it.
    EXPECT_EQ(Call(*client, "GET", "/api/v1/me", "", token).text, good.text) << bad.name;
  }
  // The server must still answer after the deeply nested bodies.
  EXPECT_EQ(Call(*client, "GET", "/api/v1/app/version/android").status, 200);
}

TEST_P(ServerBadInputTest, BadSignInBodiesAreRefusedAndSendNothing) {
  const BadBody bodies[] = {
      {"not JSON", "phone", 400},
      {"an array", "[\"852-91234567\"]", 400},
      {"platform missing", R"({"platform_user_id":"852-91234567"})", 400},
      {"platform not mobile", R"({"platform":"email","platform_user_id":"852-91234567"})", 400},
      {"platform a number", R"({"platform":1,"platform_user_id":"852-91234567"})", 400},
      {"number a number", R"({"platform":"mobile","platform_user_id":85291234567})", 400},
      {"number null", R"({"platform":"mobile","platform_user_id":null})", 400},
      {"deep nesting", Nested(100'000), 400},
      {"invalid UTF-8", "{\"platform\":\"mobile\",\"platform_user_id\":\"852-\xff\"}", 400},
  };
  for (const char* path : {"/api/v1/users/login", "/api/v1/auth"}) {
    for (const BadBody& bad : bodies) {
      Answer refused = Call(*client, "POST", path, bad.body);
      EXPECT_TRUE(IsNetworkError(refused, bad.status)) << path << " " << bad.name << ": " << refused.text;
    }
  }
  // Platform and number are right here, so only the PIN can be the cause. "12345a" has six
  // characters, so a check of length alone would let it through.
  const BadBody pins[] = {
      {"pin missing", R"({"platform":"mobile","platform_user_id":"852-91234567"})", 400},
      {"pin a number", R"({"platform":"mobile","platform_user_id":"852-91234567","pin":123456})", 400},
      {"pin of five digits", R"({"platform":"mobile","platform_user_id":"852-91234567","pin":"12345"})", 400},
      {"pin with letters", R"({"platform":"mobile","platform_user_id":"852-91234567","pin":"12345a"})", 400},
  };
  for (const BadBody& bad : pins) {
    EXPECT_TRUE(IsNetworkError(Call(*client, "POST", "/api/v1/auth", bad.body), bad.status)) << bad.name;
  }
  EXPECT_TRUE(IsNetworkError(Call(*client, "POST", "/api/v1/users/phone_pin", R"({"phone":5})"), 400));
  // No sign-in comes before this in the test, so one message sent for any refused body would show.
  EXPECT_EQ(server->sms.Sent(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerBadInputTest, ENGINES);

}  // namespace
