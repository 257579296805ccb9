// The account screen in the composed game, against a loopback server.
#include <gtest/gtest.h>

#include "backend/AccountMenu.h"
#include "e2e/OnlineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

// Checks which of the account screen's two views opens for a given stored record and token, and
// walks the login through its number and PIN steps. A test first settles the server choice and, if
// it needs one, an earlier record, because both must be in place before the game starts. It then
// opens the menu through the HUD and compares the widgets with the requests the backend received
// and with the player's data.
class AccountTest : public OnlineFixture {
 protected:
  void SetUp() override {
    // The server is chosen after the base SetUp, so this choice is the one left standing when a
    // test body begins.
    OnlineFixture::SetUp();
    server = ServerChoice::At(backend.BaseUrl());
  }
  AccountMenu& Menu() { return *Parts().accountMenu; }
  void OpenFromTheHud() {
    Tap(Centre(
        *Parts().inGameUi->transform().Find("AccountButton")->gameObject().GetComponent<engine::RectTransform>()));
    // A fatal assertion in a helper leaves only the helper: the test is marked failed, but its
    // body runs on.
    ASSERT_TRUE(IsOpen("AccountMenu"));
  }
  void Type(engine::InputField* field, const std::string& text) { field->SetText(text); }
  std::string ResendLabel() { return std::string(Menu().resendPinButtonText->text()); }
  // Starts with whatever `server` holds: the loopback backend from SetUp, unless the test has
  // replaced it beforehand.
  void StartOffline() {
    StartGame();
    FramesUntilIdle();
    DismissTutorial();
  }

  FakeBackend backend;
};

TEST_F(AccountTest, ARecordWithoutServerIdOpensTheLoginViewWithEmptyFieldsWhateverTheToken) {
  server = ServerChoice::Offline();
  PlayedBefore([](UserModel&) {});
  StartOffline();
  // Makes sure the token is valid, so the login view below can only be due to the record.
  ASSERT_TRUE(Assets().playerPrefSO.IsAccessTokenValid());
  OpenFromTheHud();
  EXPECT_TRUE(Menu().loginUi->activeSelf());
  EXPECT_FALSE(Menu().accountUi->activeSelf());
  EXPECT_EQ(Menu().mobileInput->text(), "");
  EXPECT_FALSE(Menu().pinInput->gameObject().activeSelf());
  EXPECT_EQ(Menu().countryCodeDropdown->value(), AccountMenu::DEFAULT_COUNTRY_INDEX);
  EXPECT_EQ(Menu().countryCodeDropdown->options.at(0).text, "+1");
  EXPECT_FALSE(Menu().loginButton->interactable()) << "no number, no login";
  Type(Menu().mobileInput, "   ");
  EXPECT_FALSE(Menu().loginButton->interactable()) << "blanks are no number";
}

TEST_F(AccountTest, LoginSendsTheTrimmedNumberAfterTheDialCodeThenThePinStepCountsDown) {
  StartOffline();
  OpenFromTheHud();
  Menu().countryCodeDropdown->SetValue(0);  // +1
  Type(Menu().mobileInput, "  5550100 ");
  ASSERT_TRUE(Menu().loginButton->interactable());
  Tap(Centre(*Menu().loginButton));
  // Looked at straight after the tap, before the frames in which the answer is taken in.
  EXPECT_TRUE(IsOpen("Blocker"));
  ASSERT_TRUE(FramesUntil([this] { return Menu().isShowingPinInput; }));
  FramesUntilIdle();
  EXPECT_FALSE(IsOpen("Blocker"));
  ASSERT_EQ(backend.Requests().back().path, "/api/v1/users/login");
  // "+1" and "  5550100 " become "1-5550100": the plus and the blanks go, a hyphen joins the two.
  // The empty pin marks the first step.
  EXPECT_EQ(backend.Requests().back().body, R"({"platform":"mobile","platform_user_id":"1-5550100","pin":""})");

  EXPECT_TRUE(Menu().pinInput->gameObject().activeSelf());
  EXPECT_EQ(ResendLabel(), "Resend PIN (60s)");
  EXPECT_FALSE(Menu().resendPinButton->interactable());
  EXPECT_FALSE(Menu().loginButton->interactable()) << "the PIN is still blank";
  StepSeconds(59);
  EXPECT_EQ(ResendLabel(), "Resend PIN (1s)");
  // 59 + 1.1 seconds passes the 60 by a little, so the end of the countdown doesn't hang on an
  // exact frame.
  StepSeconds(1.1);
  EXPECT_EQ(ResendLabel(), "Resend PIN");
  EXPECT_TRUE(Menu().resendPinButton->interactable());

  Tap(Centre(*Menu().resendPinButton));
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_EQ(backend.Requests().back().path, "/api/v1/users/phone_pin");
  EXPECT_EQ(backend.Requests().back().body, R"({"phone":"1-5550100"})");
  EXPECT_EQ(ResendLabel(), "Resend PIN (60s)") << "the countdown starts again";
}

TEST_F(AccountTest, AWrongPinShowsTheServersReasonAndKeepsThePinStep) {
  StartOffline();
  OpenFromTheHud();
  Type(Menu().mobileInput, "91234567");
  Menu().OnLoginButtonClick();
  ASSERT_TRUE(FramesUntil([this] { return Menu().isShowingPinInput; }));
  Type(Menu().pinInput, "111111");
  ASSERT_TRUE(Menu().loginButton->interactable());
  // The same handler serves both steps; with the PIN input showing, this second call submits the
  // PIN.
  Menu().OnLoginButtonClick();
  ASSERT_TRUE(FramesUntilIdle());
  EXPECT_TRUE(IsOpen("MessageMenu"));
  EXPECT_EQ(std::string(Parts().messageMenu->messageText->text()), "The PIN is not right.");
  EXPECT_TRUE(Menu().isShowingPinInput);
  // A refused PIN must leave no token behind, and the typed PIN must not reach the log.
  EXPECT_TRUE(Assets().playerPrefSO.AccessToken().empty());
  EXPECT_FALSE(log->ContainsAnywhere("111111"));
}

TEST_F(AccountTest, TheRightPinLinksTheAccountAndTheScreenShowsTheMaskedNumber) {
  StartOffline();
  OpenFromTheHud();
  Type(Menu().mobileInput, "91234567");
  Menu().OnLoginButtonClick();
  ASSERT_TRUE(FramesUntil([this] { return Menu().isShowingPinInput; }));
  Type(Menu().pinInput, "246810");
  Menu().OnLoginButtonClick();
  ASSERT_TRUE(FramesUntil([this] { return Menu().accountUi->activeSelf(); }));
  // The view may switch before the rest of the login has settled, so the remaining checks wait for
  // idle.
  FramesUntilIdle();
  EXPECT_FALSE(Menu().loginUi->activeSelf());
  // The dropdown was left at its default, here dial code 852; of 91234567 only the last four
  // digits stay readable.
  EXPECT_EQ(std::string(Menu().accountInformationText->text()), "Your progress is linked to 852-****4567.");
  EXPECT_EQ(User().id, 501);
  EXPECT_EQ(Assets().playerPrefSO.AccessToken(), "linked-by-pin");
  EXPECT_TRUE(Assets().gameStateSO.isPreloaded);
  EXPECT_EQ(std::string(Parts().messageMenu->messageText->text()), "Login successful!");
  EXPECT_FALSE(log->ContainsAnywhere("246810"));
  EXPECT_FALSE(log->ContainsAnywhere("linked-by-pin"));
}

// A linked player whose token ran out can only get a new one by linking again.
TEST_F(AccountTest, ALinkedRecordWithoutAValidTokenIsOfferedTheLoginAgain) {
  server = ServerChoice::Offline();
  // An id alone isn't enough: the next test has the same id without the `false` and gets the
  // account view.
  PlayedBefore([](UserModel& u) { u.id = 12; }, false);
  StartOffline();
  OpenFromTheHud();
  EXPECT_TRUE(Menu().loginUi->activeSelf());
  EXPECT_FALSE(Menu().accountUi->activeSelf());
}

// A linked record that names no identity used to leave the account view without its text.
TEST_F(AccountTest, ALinkedRecordWithoutIdentitiesShowsADash) {
  server = ServerChoice::Offline();
  PlayedBefore([](UserModel& u) {
    u.id = 12;
    // The id stays 12, so the record still counts as linked although its identity list is empty.
    u.user_identities.clear();
  });
  StartOffline();
  OpenFromTheHud();
  EXPECT_TRUE(Menu().accountUi->activeSelf());
  EXPECT_EQ(std::string(Menu().accountInformationText->text()), "Your progress is linked to -.");
}

}  // namespace
}  // namespace driftline::e2e
