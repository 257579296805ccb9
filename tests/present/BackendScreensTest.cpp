// The save-conflict dialog and the account screen's three views, drawn off-screen from
// scripted taps against a loopback server. scripts/screenshots keeps the pictures
// (DRIFTLINE_SCREENSHOTS names the folder); otherwise they go to a temporary one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/AccountMenu.h"
#include "backend/SyncDataMenu.h"
#include "e2e/OnlineFixture.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"
#include "screens/InGameUi.h"
#include "engine/runtime/PackagedAssets.h"

namespace driftline::e2e {
namespace {

// A test first prepares the local save and the server's record, then calls Start, walks to a
// screen with taps and keeps it with Shoot.
class BackendScreensTest : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    ASSERT_TRUE(renderer.ok()) << renderer.error();
    // The server is chosen here because Start builds the game later, and the address comes from
    // the running fake backend.
    server = ServerChoice::At(backend.BaseUrl());
    const char* shots = std::getenv("DRIFTLINE_SCREENSHOTS");
    // A variable that is set but empty counts as unset.
    folderForShots = shots != nullptr && shots[0] != '\0' ? std::filesystem::path(shots) : pictures.Path();
  }

  void Start() {
    BuildGame();
    game->Engine().SetRenderer(&renderer);
    Step(1);
    ASSERT_TRUE(FramesUntilIdle());
    // The water of this smaller screen: the tutorial's closing tap.
    if (!Assets().playerPrefSO.HasShownTutorial()) Tap({207, 600});
  }
  // Two steps run first so that the latest tap or text is in the picture. A blank picture
  // compresses to a small file, which the size check catches.
  void Shoot(const char* name) {
    Step(2);
    const std::filesystem::path file = folderForShots / name;
    ASSERT_TRUE(renderer.SavePng(file)) << renderer.error();
    EXPECT_GT(std::filesystem::file_size(file), 10'000u) << "a picture with something in it";
  }
  AccountMenu& Account() { return *Parts().accountMenu; }
  void OpenAccount() {
    Tap(Centre(
        *Parts().inGameUi->transform().Find("AccountButton")->gameObject().GetComponent<engine::RectTransform>()));
    ASSERT_TRUE(IsOpen("AccountMenu"));
  }
  // The login button serves both stages: this tap asks for the pin, and a second tap, once the pin
  // is typed, submits it. The wait ends when the menu itself says it wants a pin.
  void AskForPin() {
    Tap(Centre(*Account().mobileInput));
    game->Input().TypeText("91234567");
    Step(2);
    Tap(Centre(*Account().loginButton));
    ASSERT_TRUE(FramesUntil([this] { return Account().isShowingPinInput; }));
  }

  engine::OffscreenRenderer renderer{414, 896, std::filesystem::path(engine::PackagedAssetsFolder()) / "sprites"};
  FakeBackend backend;
  testsupport::TempDir pictures;
  std::filesystem::path folderForShots;
};

TEST_F(BackendScreensTest, TheSaveConflictDialogShowsBothSaves) {
  PlayedBefore([](UserModel& u) {
    u = UserModel::FromJsonText(R"({"level":2,"stage":12,"unlocked_stage":12,"gold_str":"5"})");
  });
  // Set before Start so that the game meets it while starting. The local save is at stage 12 and
  // this one at stage 57, so there are two different saves to choose from.
  backend.SetRecord(R"({"id":9,"level":7,"stage":57,"unlocked_stage":57,"save_id":"SERVERSAVE000001",
                        "updated_at":"2026-03-01T08:05:00.0000000Z"})");
  Start();
  ASSERT_TRUE(FramesUntil([this] { return IsOpen("SyncDataMenu"); }));
  Shoot("save-conflict.png");
  // The dialog shows the stored level plus one: 7 in the record reads as 8.
  EXPECT_EQ(std::string(Parts().syncDataMenu->serverLevelText->text()), "8");
}

TEST_F(BackendScreensTest, TheAccountScreensThreeViews) {
  Start();
  OpenAccount();
  Shoot("account-login.png");
  EXPECT_TRUE(Account().loginUi->activeSelf());

  AskForPin();
  Tap(Centre(*Account().pinInput));
  game->Input().TypeText("246810");
  Step(2);
  Shoot("account-pin.png");
  EXPECT_TRUE(Account().pinInput->gameObject().activeSelf());

  Tap(Centre(*Account().loginButton));
  ASSERT_TRUE(FramesUntil([this] { return Account().accountUi->activeSelf(); }));
  ASSERT_TRUE(FramesUntilIdle());
  // Closed first so that the message does not cover the account view in the picture.
  Parts().messageMenu->CloseMenu();
  Shoot("account-linked.png");
  // Of the typed number 91234567 the text shows just the last four digits.
  EXPECT_EQ(std::string(Account().accountInformationText->text()), "Your progress is linked to 852-****4567.");
}

}  // namespace
}  // namespace driftline::e2e
