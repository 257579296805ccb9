/*
 * Uploads player records to a test server over HTTP and checks which older copies the store keeps,
 * for how long, and how one is put back. Each test runs for each engine in ENGINES, on a new
 * database with one player signed in. Uploads and reads of the current record go through the API,
 * while the list of copies and the restoring are asked of the store directly. Tests pass time by
 * moving server->now, so hours and days need no waiting.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/UserModel.h"
#include "core/UserModelJson.h"
#include "support/Api.h"
#include "support/Engines.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace serversupport;
using driftline::server::Revision;

constexpr const char* PHONE = "852-91234567";

class ServerRevisionTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    std::string location = NewDatabase(GetParam(), folder.Path(), why);
    // The skip returns from SetUp and the test body is not run, so server and client may stay null
    // here.
    if (location.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    driftline::server::ApiSettings settings;
    settings.pinLimits.perAddress = 1000;  // many players, all from this machine
    server = std::make_unique<TestServer>(location, settings);
    client = std::make_unique<httplib::Client>(server->Client());
    token = SignIn(*server, *client, PHONE);
  }

  // A failed ASSERT in here returns from Upload alone; the calling test goes on.
  void Upload(int stage, const std::string& saveId) {
    Answer put = Call(*client, "PUT", "/api/v1/me", PlayedRecord(stage, saveId), token);
    ASSERT_EQ(put.status, 200) << put.text;
  }
  int StoredStage() {
    return driftline::UserModelJson::ReadText(Call(*client, "GET", "/api/v1/me", "", token).text).stage;
  }
  // Needs an account for PHONE, since the lookup is dereferenced; SetUp has signed in by then.
  std::vector<Revision> Revisions() { return server->Store().Revisions(*server->Store().AccountOfPhone(PHONE)); }
  int StageOf(const Revision& revision) {
    auto connection = server->Db().Connect();
    auto rows = connection->Run("SELECT body FROM revisions WHERE id = $1", {revision.id});
    return driftline::UserModelJson::ReadText(rows.Text(0, 0)).stage;
  }

  // Members are destroyed last to first, so the client and the server are gone before the folder
  // is.
  testsupport::TempDir folder;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<httplib::Client> client;
  std::string token;
};

TEST_P(ServerRevisionTest, ARecordReplacedByAnotherSaveIsKept) {
  Upload(10, "phonesave0000001");
  server->now += 60;
  Upload(11, "phonesave0000001");
  EXPECT_TRUE(Revisions().empty()) << "the same save going on keeps no copy within the hour";
  server->now += 60;
  Upload(3, "tabletsave000001");  // a second device, or a conflict settled the other way
  auto kept = Revisions();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].kind, "replaced");
  EXPECT_EQ(kept[0].saveId, "phonesave0000001");
  // The copy is dated when its record was uploaded, at START + 60, not when it was replaced, at
  // START + 120.
  EXPECT_EQ(kept[0].createdAt, TestServer::START + 60);
  EXPECT_EQ(StageOf(kept[0]), 11);
  EXPECT_EQ(StoredStage(), 3);
}

TEST_P(ServerRevisionTest, OneRecordAnHourOfPlayIsKeptForThirtyDays) {
  for (int minute = 0; minute <= 180; minute += 10) {
    server->now = TestServer::START + minute * 60;
    Upload(minute / 10, "phonesave0000001");
  }
  auto hourly = Revisions();
  ASSERT_EQ(hourly.size(), 3u);
  for (size_t i = 0; i < hourly.size(); ++i) {
    EXPECT_EQ(hourly[i].kind, "hourly");
    // Stage is the minute divided by 10, so the uploads at minutes 60, 120 and 180 push out stages
    // 5, 11 and 17, which came at 50, 110 and 170.
    EXPECT_EQ(StageOf(hourly[i]), 5 + 6 * static_cast<int>(i)) << "the record that stood when each hour was up";
  }
  // Another save replaces stage 18, the last of the loop, which makes the one copy that must
  // outlive the 31 days.
  Upload(30, "othersave0000001");
  server->now += 31 * 24 * 3600;
  token = SignIn(*server, *client, PHONE);  // the token lived 30 days
  Upload(31, "othersave0000001");
  auto left = Revisions();
  ASSERT_EQ(left.size(), 1u) << "hourly copies go after 30 days; a replaced save stays";
  EXPECT_EQ(left[0].kind, "replaced");
  EXPECT_EQ(StageOf(left[0]), 18);
}

TEST_P(ServerRevisionTest, ARestoredRevisionIsServedAndTheRecordItReplacedIsKept) {
  Upload(40, "phonesave0000001");
  server->now += 60;
  Upload(2, "newphone00000001");
  auto kept = Revisions();
  ASSERT_EQ(kept.size(), 1u);
  int64_t account = *server->Store().AccountOfPhone(PHONE);
  EXPECT_FALSE(server->Store().Restore(account, kept[0].id + 1000, server->now));
  ASSERT_TRUE(server->Store().Restore(account, kept[0].id, server->now));
  EXPECT_EQ(StoredStage(), 40);
  auto after = Revisions();
  ASSERT_EQ(after.size(), 2u);
  // Restoring adds a copy of the record it displaces, stage 2, after the one already kept, so
  // neither record is lost.
  EXPECT_EQ(after[1].kind, "restored");
  EXPECT_EQ(StageOf(after[1]), 2);
  int64_t other = server->Store().AccountFor("44-7700900123", server->now);
  EXPECT_FALSE(server->Store().Restore(other, kept[0].id, server->now)) << "a revision belongs to its own account";
}

// Uploads arriving together are committed together; each answer comes after its commit.
TEST_P(ServerRevisionTest, ParallelUploadsOfManyPlayersAreEachStored) {
  constexpr int PLAYERS = 48;
  std::vector<std::string> tokens;
  for (int p = 0; p < PLAYERS; ++p) tokens.push_back(SignIn(*server, *client, "61-40000" + std::to_string(1000 + p)));
  std::vector<std::thread> players;
  // Each thread writes its own element and the vector does not grow while they run, so no lock is
  // needed.
  std::vector<int> failures(PLAYERS, 0);
  for (int p = 0; p < PLAYERS; ++p) {
    players.emplace_back([&, p] {
      httplib::Client own = server->Client();
      for (int stage = 1; stage <= 5; ++stage) {
        // The stage tells player and round apart: player 47 sends 1470 up to 5470, and as p * 10
        // stays below 1000 no two uploads share a number.
        failures[p] += Call(own, "PUT", "/api/v1/me", PlayedRecord(stage * 1000 + p * 10, "save" + std::to_string(p)),
                            tokens[p])
                           .status != 200;
      }
    });
  }
  for (auto& player : players) player.join();
  for (int p = 0; p < PLAYERS; ++p) {
    EXPECT_EQ(failures[p], 0) << p;
    Answer me = Call(*client, "GET", "/api/v1/me", "", tokens[p]);
    EXPECT_EQ(driftline::UserModelJson::ReadText(me.text).stage, 5000 + p * 10) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerRevisionTest, ENGINES);

}  // namespace
