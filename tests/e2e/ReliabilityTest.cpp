// The game against a server that stops, answers late, answers garbage or fails: play goes
// on, the local record keeps every catch, and only foreground requests show a dialog.
#include <gtest/gtest.h>

#include <memory>

#include "backend/NetworkManager.h"
#include "e2e/OnlineFixture.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"

namespace driftline::e2e {
namespace {

constexpr const char* UNABLE = "Unable to connect to the server. Please check your connection.";
constexpr const char* SERVER_ERROR = "A server error has occurred. Please try again later.";

// One way for the server to fail, with the message expected both in the log and in the dialog.
// When stop is set, reply is not used.
struct Fault {
  const char* name;
  bool stop;  // the server goes away
  FakeBackend::Reply reply;
  const char* shown;
};

FakeBackend::Reply Reply(int status, std::string body) {
  FakeBackend::Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

std::vector<Fault> Faults() {
  std::vector<Fault> faults = {
      {"stopped", true, {}, UNABLE},
      {"slower than the timeout", false, Reply(200, "{}"), UNABLE},
      {"garbage", false, {}, UNABLE},
      {"500 without a body", false, Reply(500, ""), UNABLE},
      {"500 with an error page", false, Reply(500, "<html><body>Internal error</body></html>"), UNABLE},
      {"500 with an error record", false, Reply(500, R"({"err_code":500})"), SERVER_ERROR},
  };
  // The delay and the raw bytes are set by index, so the rows "slower than the timeout" and
  // "garbage" must stay second and third. The 1500 ms delay outlasts the 300 ms timeout set in
  // StartLinked.
  faults[1].reply.delayMs = 1500;
  faults[2].reply.raw = "\x16\x03\x01 definitely not HTTP\r\n\r\n";
  return faults;
}

// Starts a healthy linked game first and breaks the server afterwards, so a failure seen in a test
// belongs to play and not to the start-up chain.
class ReliabilityTest : public OnlineFixture {
 protected:
  // A linked player whose chain has completed, so that every catch is uploaded.
  void StartLinked() {
    backend = std::make_unique<FakeBackend>();
    server = ServerChoice::At(backend->BaseUrl());
    PlayedBefore([](UserModel& u) { u = UserModel::FromJsonText(R"({"id":8,"stage":1,"unlocked_stage":1})"); });
    StartGame();
    // The timeout is set again for each game, after its start. Waiting for idle below lets the
    // chain's own requests finish before a test breaks the server.
    Assets().httpClient.totalTimeoutMs = 300;
    ASSERT_TRUE(FramesUntil([this] { return Assets().gameStateSO.isPreloaded; }));
    ASSERT_TRUE(FramesUntilIdle());
    DismissTutorial();
  }

  void Break(const Fault& fault) {
    if (fault.stop) {
      backend.reset();
      return;
    }
    // The reply is captured by copy because the handler goes on answering after Break returns.
    // After a stop, backend is null until the next StartLinked.
    backend->AnswerEverything([reply = fault.reply](const FakeBackend::Request&) { return reply; });
  }

  void CatchFish(int count) {
    for (int i = 0; i < count; ++i) {
      // The damage lands any fish met here in one hit, and the pause lets the next one arrive, so
      // each round advances the stage by one.
      Assets().channels.attackFishEvent.Raise(BigDouble(1e15));
      StepSeconds(2.5);
    }
  }

  // Reads the saved text back instead of the user in memory, so it shows what a restart would
  // find.
  int StoredStage() { return UserModel::FromJsonText(Assets().preferences.GetString(PlayerPrefSO::USER_KEY)).stage; }

  std::unique_ptr<FakeBackend> backend;
};

TEST_F(ReliabilityTest, PlayGoesOnNothingIsLostAndOnlyForegroundRequestsSpeak) {
  for (const Fault& fault : Faults()) {
    SCOPED_TRACE(fault.name);
    // Five of the six faults share one message; without clearing, an entry from an earlier round
    // could satisfy this round's check.
    log->Clear();
    StartLinked();
    const int stageBefore = User().stage;
    Break(fault);

    CatchFish(3);
    ASSERT_TRUE(FramesUntilIdle());
    EXPECT_EQ(User().stage, stageBefore + 3) << "the game plays on";
    EXPECT_EQ(StoredStage(), User().stage) << "every catch is stored here";
    EXPECT_FALSE(IsOpen("MessageMenu")) << "a background upload fails quietly";
    EXPECT_FALSE(IsOpen("Blocker"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, fault.shown));
    EXPECT_TRUE(Assets().playerPrefSO.IsAccessTokenValid()) << "no unauthorised answer, no token lost";

    // A login is a foreground request: it raises the blocker at once and reports its failure in
    // the dialog, unlike the uploads above.
    Assets().channels.networkLoginEvent.Raise("mobile", "1-5550100");
    EXPECT_TRUE(IsOpen("Blocker"));
    ASSERT_TRUE(FramesUntilIdle());
    EXPECT_FALSE(IsOpen("Blocker")) << "the blocker never stays";
    ASSERT_TRUE(IsOpen("MessageMenu"));
    EXPECT_EQ(std::string(Parts().messageMenu->messageText->text()), fault.shown);
    QuitGame();
  }
}

TEST_F(ReliabilityTest, AnUnauthorisedAnswerEndsUploadsUntilTheNextLink) {
  StartLinked();
  backend->AnswerEverything(
      [](const FakeBackend::Request&) { return Reply(401, R"({"err_code":401,"message":"user_unauthorized"})"); });
  CatchFish(1);
  ASSERT_TRUE(FramesUntilIdle());
  // The count is taken after the refused upload has settled. Two more catches must leave it
  // unchanged, yet still reach the local record.
  const std::size_t requests = backend->Requests().size();
  EXPECT_FALSE(Assets().playerPrefSO.IsAccessTokenValid());
  CatchFish(2);
  FramesUntilIdle();
  EXPECT_EQ(backend->Requests().size(), requests) << "no upload without a token";
  EXPECT_EQ(StoredStage(), User().stage);
  EXPECT_FALSE(IsOpen("MessageMenu"));
}

}  // namespace
}  // namespace driftline::e2e
