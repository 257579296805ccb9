// The start-up chain and the save-conflict dialog against a loopback server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/NetworkManager.h"
#include "backend/Preloader.h"
#include "backend/SyncDataMenu.h"
#include "core/UserModelJson.h"
#include "e2e/OnlineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"

namespace driftline::e2e {
namespace {

// Gives each test a fake server and lets the composed game run its start-up chain against it. A
// test prepares the stored record with PlayedBefore, sets the server's answers, starts the game,
// then pumps frames until the awaited state shows, because the answers arrive over later frames.
class PreloadTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The address is only the default. A test may replace server as long as it does so before
    // StartGame, as the closed-port test does.
    server = ServerChoice::At(backend.BaseUrl());
  }

  // Level and stage are the raw stored numbers, counted from zero, so level 7 appears in the
  // dialog as 8. The one stage argument also fills unlocked_stage, which keeps the two consistent.
  static std::string ServerRecord(const std::string& saveId, int level, int stage, const std::string& updatedAt) {
    return nlohmann::json{{"id", 9},
                          {"gold_str", "123"},
                          {"level", level},
                          {"stage", stage},
                          {"unlocked_stage", stage},
                          {"save_id", saveId},
                          {"updated_at", updatedAt},
                          {"user_identities", {{{"id", 3}, {"masked_platform_user_id", "44-****0123"}}}}}
        .dump();
  }
  std::string StoredUser() { return Assets().preferences.GetString(PlayerPrefSO::USER_KEY); }
  std::string Shown(engine::Text* text) { return text != nullptr ? std::string(text->text()) : "<none>"; }

  FakeBackend backend;
};

TEST_F(PreloadTest, AFirstStartWithoutNetworkPlaysOnTheLocalRecord) {
  server = ServerChoice::At("http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()));
  StartGame();
  EXPECT_TRUE(Parts().loadingText->activeSelf()) << "the background run shows its label";
  ASSERT_TRUE(FramesUntil([this] { return !Parts().loadingText->activeSelf(); }));
  // The flag stays false after a failed chain, while the loading label is hidden either way.
  EXPECT_FALSE(Assets().gameStateSO.isPreloaded);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Preload Data Fail"));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Unable to connect to the server"));
  EXPECT_FALSE(IsOpen("MessageMenu")) << "a background failure shows nothing";
  DismissTutorial();
  const int fish = static_cast<int>(User().user_fishes.size());
  // The damage is far above the first fish's hit points, so this one hit is a sure catch.
  Assets().channels.attackFishEvent.Raise(BigDouble(1e12));
  StepSeconds(3);
  EXPECT_GT(User().stage + static_cast<int>(User().user_fishes.size()), fish) << "play goes on";
}

TEST_F(PreloadTest, AnAppOlderThanTheServerAcceptsShowsTheUpdateDialogAndStops) {
  backend.SetVersion("99.0");
  PlayedBefore([](UserModel&) {});
  // BuildGame instead of StartGame leaves a moment to replace openUrl before the first Step. The
  // replacement records the address in a local, so no browser is opened.
  BuildGame();
  std::string opened;
  Parts().preloader->openUrl = [&opened](const std::string& url) { opened = url; };
  Step(1);
  ASSERT_TRUE(FramesUntil([this] { return IsOpen("MessageMenu"); }));
  // Idle frames give a wrongly continued chain time to send its next request; without them the
  // count of one below could pass too early.
  FramesUntilIdle();
  MessageMenu* dialog = Parts().messageMenu;
  EXPECT_EQ(Shown(dialog->messageText), "A new version of the game is available. Please update to keep playing.");
  EXPECT_EQ(Shown(dialog->confirmButtonText), "Update");
  EXPECT_EQ(backend.Requests().size(), 1u) << "nothing after the version";

  dialog->ConfirmButtonClick();
  EXPECT_EQ(opened, Assets().gameStateSO.DOWNLOAD_URL);
  EXPECT_EQ(opened, Assets().settings.downloadUrl);
  EXPECT_TRUE(IsOpen("MessageMenu")) << "the dialog cannot be closed";
  // A save request normally leads to an upload, so raising it here shows that the refusal outlasts
  // the chain itself.
  Assets().channels.networkSaveMeEvent.Raise(true);
  FramesUntilIdle();
  EXPECT_TRUE(backend.Puts().empty()) << "no upload in a run of an app too old";
}

// A version text the app cannot compare must not stop the player.
TEST_F(PreloadTest, ARequiredVersionThatIsNoVersionIsLoggedAndCountsAsMet) {
  backend.SetVersion("two.zero");
  backend.SetRecord(ServerRecord("", 0, 0, ""));
  PlayedBefore([](UserModel&) {});
  StartGame();
  // Reaching isPreloaded shows that the chain went past the version step, where version 99.0 would
  // have stopped it.
  ASSERT_TRUE(FramesUntil([this] { return Assets().gameStateSO.isPreloaded; }));
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "two.zero"));
  EXPECT_FALSE(IsOpen("MessageMenu"));
}

TEST_F(PreloadTest, WithTheSameSaveTheBackgroundChainUploadsOnceWithoutADialog) {
  PlayedBefore([](UserModel& u) { u.stage = 4; });
  StartGame();
  const std::string saveId = User().save_id;
  ASSERT_FALSE(saveId.empty());
  // The record can be set only after the start, since it needs the save id of the running user.
  // The stages differ on purpose, 4 here and 2 on the server: equal save ids alone must keep the
  // dialog closed, and the local stage is the one uploaded.
  backend.SetRecord(ServerRecord(saveId, 0, 2, ""));
  ASSERT_TRUE(FramesUntil([this] { return !backend.Puts().empty(); }));
  FramesUntilIdle();

  std::vector<std::string> paths;
  for (const auto& r : backend.Requests()) paths.push_back(r.method + " " + r.path);
  // The whole list is compared, so a changed order, a repeated request or a second upload fails
  // the test.
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /api/v1/app/version/android", "GET /api/v1/refresh_token",
                                             "GET /api/v1/me", "PUT /api/v1/me"}));
  EXPECT_TRUE(Assets().gameStateSO.isPreloaded);
  EXPECT_FALSE(IsOpen("SyncDataMenu"));
  EXPECT_FALSE(IsOpen("MessageMenu"));
  EXPECT_EQ(nlohmann::json::parse(backend.Puts()[0].body)["stage"], 4);
  // The upload must carry the token from the refresh answer, not the one stored before the start.
  // Neither of them may appear in the log.
  EXPECT_EQ(backend.Puts()[0].headers.at("authorization"), "Bearer refreshed-token");
  EXPECT_FALSE(Parts().loadingText->activeSelf());
  EXPECT_FALSE(log->ContainsAnywhere(TOKEN));
  EXPECT_FALSE(log->ContainsAnywhere("refreshed-token"));
}

TEST_F(PreloadTest, WithoutATokenTheChainEndsAfterTheVersionAndUploadsStayOff) {
  // The false argument leaves the stored record without an access token. Only the version request
  // goes out, and the save event raised later must not add another.
  PlayedBefore([](UserModel&) {}, false);
  StartGame();
  ASSERT_TRUE(FramesUntil([this] { return log->Contains(engine::LogLevel::Error, "access token invalid"); }));
  Assets().channels.networkSaveMeEvent.Raise(true);
  FramesUntilIdle();
  EXPECT_EQ(backend.Requests().size(), 1u);
  EXPECT_FALSE(Assets().gameStateSO.isPreloaded);
}

// Adds a start that ends with the conflict dialog open and no request pending, so that each test
// begins at the player's choice.
class SyncDataTest : public PreloadTest {
 protected:
  // A local save at level 3, stage 12, and a different one on the server at level 8, stage 57.
  void StartInConflict() {
    PlayedBefore([](UserModel& u) {
      u = UserModel::FromJsonText(R"({"level":2,"stage":12,"unlocked_stage":12,"gold_str":"5"})");
    });
    backend.SetRecord(ServerRecord("SERVERSAVE000001", 7, 57, "2026-03-01T08:05:00.0000000Z"));
    StartGame();
    ASSERT_TRUE(FramesUntil([this] { return IsOpen("SyncDataMenu"); }));
    FramesUntilIdle();
  }
};

TEST_F(SyncDataTest, DifferentSavesOpenTheDialogWithBothSideBySideAndUploadNothingYet) {
  StartInConflict();
  SyncDataMenu* menu = Parts().syncDataMenu;
  // Levels are shown one higher than stored, 2 as 3 and 7 as 8. Ten stages make one game level,
  // also counted from one: 12 / 10 + 1 = 2 and 57 / 10 + 1 = 6.
  EXPECT_EQ(Shown(menu->localLevelText), "3");
  EXPECT_EQ(Shown(menu->localGameLevelText), "2");
  EXPECT_EQ(Shown(menu->serverLevelText), "8");
  EXPECT_EQ(Shown(menu->serverGameLevelText), "6");
  EXPECT_EQ(Shown(menu->serverUpdatedAtText), "01 March 2026 8:05 AM");
  EXPECT_TRUE(backend.Puts().empty());
  // Preloading counts as finished while the choice is still open; only the upload waits for it.
  EXPECT_TRUE(Assets().gameStateSO.isPreloaded);
}

TEST_F(SyncDataTest, KeepingThisDevicesSaveUploadsItInTheForeground) {
  StartInConflict();
  // A tap at the button's centre also covers its wiring in the scene, which a direct call to the
  // handler would skip.
  Tap(Centre(*Parts()
                  .syncDataMenu->transform()
                  .Find("Panel")
                  ->Find("UseLocalDataButton")
                  ->gameObject()
                  .GetComponent<engine::RectTransform>()));
  EXPECT_FALSE(IsOpen("SyncDataMenu"));
  ASSERT_TRUE(FramesUntil([this] { return !backend.Puts().empty(); }));
  FramesUntilIdle();
  const auto stored = nlohmann::json::parse(backend.Record());
  EXPECT_EQ(stored["stage"], 12);
  EXPECT_EQ(stored["level"], 2);
  EXPECT_EQ(User().stage, 12);
  // The server's record was given id 9, so 501 can only have come with the answer to the upload.
  EXPECT_EQ(User().id, 501) << "the answer's identity is taken";
}

// Both buttons used to keep the local progression; the server's save must win when chosen.
TEST_F(SyncDataTest, UsingTheServersSaveMakesItTheLocalOneStoredBeforeItsUpload) {
  StartInConflict();
  // The answer echoes the uploaded body, so taking it over leaves the chosen save's values in
  // place for the checks that follow.
  backend.AnswerEverything([](const FakeBackend::Request& r) {
    FakeBackend::Reply reply;
    reply.body = r.body;
    return reply;
  });
  Parts().syncDataMenu->OnUseServerDataClick();
  // No frame has run since the click. The stored record must already hold stage 57 at this point,
  // so that quitting before the upload would not lose the choice.
  EXPECT_TRUE(backend.Puts().empty());
  EXPECT_EQ(UserModel::FromJsonText(StoredUser()).stage, 57) << "stored before the upload goes out";
  EXPECT_FALSE(IsOpen("SyncDataMenu"));
  ASSERT_TRUE(FramesUntil([this] { return !backend.Puts().empty(); }));
  FramesUntilIdle();

  EXPECT_EQ(User().stage, 57);
  EXPECT_EQ(User().Level(), 7);
  EXPECT_EQ(User().save_id, "SERVERSAVE000001");
  const auto uploaded = nlohmann::json::parse(backend.Puts()[0].body);
  EXPECT_EQ(uploaded["stage"], 57);
  EXPECT_EQ(uploaded["save_id"], "SERVERSAVE000001");
  EXPECT_EQ(UserModel::FromJsonText(StoredUser()).stage, 57);
  EXPECT_FALSE(Assets().recordBackups.NewestReadable() == std::nullopt) << "the replaced save is in the backups";
  // Stage 12 is the local save that was given up; it must be the newest backup that can be read.
  EXPECT_EQ(Assets().recordBackups.NewestReadable()->record.stage, 12);
}

// The last argument is the offset from UTC in minutes: 480 moves 13:07 by eight hours to 21:07,
// shown as 9:07. Half past midnight must read 12:30 AM, not 0:30.
TEST_F(SyncDataTest, ASavedTimeThatIsNoDateShowsADash) {
  EXPECT_EQ(SyncDataMenu::FormatUpdatedAt("", "EN", 0), "-");
  EXPECT_EQ(SyncDataMenu::FormatUpdatedAt("yesterday", "EN", 0), "-");
  EXPECT_EQ(SyncDataMenu::FormatUpdatedAt("2026-12-25T13:07:00Z", "EN", 0), "25 December 2026 1:07 PM");
  EXPECT_EQ(SyncDataMenu::FormatUpdatedAt("2026-12-25T00:30:00Z", "EN", 0), "25 December 2026 12:30 AM");
  EXPECT_EQ(SyncDataMenu::FormatUpdatedAt("2026-12-25T13:07:00Z", "ZH_CN", 480), "25 十二月 2026 9:07 下午");
}

}  // namespace
}  // namespace driftline::e2e
