/*
 * Runs the message dialog in a real engine over an opened HUD and checks its buttons, labels,
 * actions, back key and countdown per message type. A message is raised on openMenuWithDataEvent,
 * the manager opens the dialog with it, and a button, the back key or passing time closes it
 * again. The callbacks built by Data append to actions, and the tests compare that list and the
 * manager's list of opened menus with what they expect. Widgets and localization are set before
 * the manager is initialised, and the HUD opens before the first message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/MessageMenu.h"
#include "localization/LocalizationService.h"
#include "support/TempDir.h"

namespace {

using driftline::MessageMenu;
using driftline::MessageMenuData;
using driftline::MessageType;
using Names = std::vector<std::string>;

// The HUD with the message dialog over it, its widgets wired as the composition wires them,
// opened through the channel as the game does.
struct MessageWorld : frameworktest::MenuWorld {
  // Members are built in this order and destroyed in reverse: the store keeps its file in the
  // folder and the service is given the store, so moving one up would use something not yet built.
  testsupport::TempDir folder;
  device::PreferenceStore preferences{folder.Path() / "prefs.db"};
  driftline::LocalizationService localization{preferences};
  // The MenuWorld base is complete by now, so AddMenu may be used in an initialiser. With no id
  // given, the name also becomes the identifier that Show raises.
  MessageMenu* dialog = AddMenu<MessageMenu>("Message");
  std::vector<std::string> actions;

  MessageWorld() {
    AddMenu("HUD");
    engine::Scene& scene = engine.scene();
    engine::Transform* root = &dialog->transform();
    dialog->messageText = engine::ui::CreateText(scene, "Message Text", root, "");
    dialog->confirmButton = engine::ui::CreateButton(scene, "Confirm Button", root, "");
    dialog->cancelButton = engine::ui::CreateButton(scene, "Cancel Button", root, "");
    dialog->confirmButtonText = Label(*dialog->confirmButton);
    dialog->cancelButtonText = Label(*dialog->cancelButton);
    dialog->confirmButton->onClick.AddListener([this] { dialog->ConfirmButtonClick(); });
    dialog->cancelButton->onClick.AddListener([this] { dialog->CancelButtonClick(); });
    dialog->localization = &localization;
    // Comes after both AddMenu calls and the widget wiring, so that initialisation finds the menus
    // in the manager's list and the dialog's widgets set.
    manager->Init();
    Open("HUD");
  }
  static engine::Text* Label(const engine::Button& button) {
    return button.transform().Find("Label")->gameObject().GetComponent<engine::Text>();
  }
  bool Shown(const engine::Button* button) const { return button->gameObject().activeInHierarchy(); }
  MessageMenuData Data(MessageType type, std::string message = "Server error has occured") {
    MessageMenuData data;
    data.type = type;
    data.message = std::move(message);
    data.confirmCallBackFunction = [this] { actions.push_back("confirm"); };
    data.cancelCallBackFunction = [this] { actions.push_back("cancel"); };
    return data;
  }
  void Show(const MessageMenuData& data) { channels.openMenuWithDataEvent.Raise("Message", data); }
  // Needs both the active object and the top place in the manager's list; the empty check has to
  // come before back().
  bool DialogOpen() const {
    return dialog->gameObject().activeSelf() && !Opened().empty() && Opened().back() == "Message";
  }
  void Seconds(double seconds) {
    // Runs whole quarter-second frames: Seconds(1.75) makes seven, for t from 0 to 1.5. Quarters
    // are exact in binary, so no rounding adds a frame.
    for (double t = 0; t < seconds; t += 0.25) engine.Frame(0.25);
  }
};

struct MessageMenuTest : testing::Test, MessageWorld {};

struct KindCase {
  const char* name;
  MessageType type;
  bool confirmShown;
  bool cancelShown;
  bool closable;
  Names afterBackKey;  // actions the back key ran; the dialog is then closed unless none ran
  // Kept apart from closable, since the unknown kind reports CanClose() as true and yet stays open
  // on the back key.
  bool backKeyCloses;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class MessageKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(MessageKindTest, ShowsItsButtonsAndAnswersTheBackKey) {
  const KindCase& c = GetParam();
  MessageWorld world;
  world.Show(world.Data(c.type, "Unable Connect Server"));

  EXPECT_TRUE(world.DialogOpen());
  EXPECT_EQ(world.dialog->messageText->text(), "Unable Connect Server");
  EXPECT_EQ(world.Shown(world.dialog->confirmButton), c.confirmShown);
  EXPECT_EQ(world.Shown(world.dialog->cancelButton), c.cancelShown);
  EXPECT_EQ(world.dialog->ConfirmButtonShown(), c.confirmShown);
  EXPECT_EQ(world.dialog->CancelButtonShown(), c.cancelShown);
  EXPECT_EQ(world.dialog->CanClose(), c.closable);
  EXPECT_EQ(world.Opened(), (Names{"HUD", "Message"}));

  // One frame of 0.25 s, well short of the two-second countdown, so for AutoClose the recorded
  // confirm comes from the key; the countdown would record cancel.
  world.PressBack();
  EXPECT_EQ(world.actions, c.afterBackKey);
  EXPECT_EQ(world.DialogOpen(), !c.backKeyCloses);
  EXPECT_EQ(world.Opened(), c.backKeyCloses ? Names{"HUD"} : (Names{"HUD", "Message"}));
}

// The back key acts as the cancel button where one is shown, otherwise as the confirm button.
// NoClose ignores it, and the value 9, which shows no buttons, leaves nothing to run.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageKindTest,
    testing::Values(KindCase{"Close", MessageType::Close, true, false, true, {"confirm"}, true},
                    KindCase{"AutoClose", MessageType::AutoClose, true, false, true, {"confirm"}, true},
                    KindCase{"Confirm", MessageType::Confirm, true, true, true, {"cancel"}, true},
                    KindCase{"NoClose", MessageType::NoClose, true, false, false, {}, false},
                    KindCase{"UnknownKind", static_cast<MessageType>(9), false, false, true, {}, false}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(MessageMenuTest, LabelsAreLocalisedUnlessTheDataGivesItsOwn) {
  MessageMenuData data = Data(MessageType::Confirm);
  Show(data);
  EXPECT_EQ(dialog->confirmButtonText->text(), "Confirm");
  EXPECT_EQ(dialog->cancelButtonText->text(), "Cancel");

  data.confirmButtonText = "Update Game";
  // Giving a label, even an empty one, replaces the standard text: the cancel button ends up blank
  // instead of showing Cancel.
  data.cancelButtonText = "";
  Show(data);
  EXPECT_EQ(dialog->confirmButtonText->text(), "Update Game");
  EXPECT_EQ(dialog->cancelButtonText->text(), "");

  // A language change puts the standard labels back, in the new language.
  localization.SetLocalization("ZH_CN");
  channels.updateLocaleEvent.Raise();
  EXPECT_EQ(dialog->confirmButtonText->text(), "确定");
  EXPECT_EQ(dialog->cancelButtonText->text(), "取消");
  EXPECT_EQ(dialog->ConfirmButtonText(), "确定");
}

TEST_F(MessageMenuTest, ButtonsCloseFirstThenRunTheirAction) {
  struct Case {
    engine::Button* MessageMenu::*button;
    const char* action;
  };
  for (const Case& c : {Case{&MessageMenu::confirmButton, "confirm"}, Case{&MessageMenu::cancelButton, "cancel"}}) {
    actions.clear();
    MessageMenuData data = Data(MessageType::Confirm);
    // Starts as true so that a callback that does not run fails the check below as well.
    bool openWhenRun = true;
    auto seeState = [&, name = std::string(c.action)] {
      openWhenRun = DialogOpen();
      actions.push_back(name);
    };
    data.confirmCallBackFunction = seeState;
    data.cancelCallBackFunction = seeState;
    Show(data);
    (dialog->*c.button)->Press();
    EXPECT_EQ(actions, Names{c.action});
    EXPECT_FALSE(openWhenRun);
    EXPECT_EQ(Opened(), Names{"HUD"});
  }
}

TEST_F(MessageMenuTest, ActionThatOpensTheDialogAgainLeavesTheNewMessageOnTop) {
  MessageMenuData first = Data(MessageType::Confirm, "Confirm Buy Shield With 30 Gem?");
  // Works because the dialog closes before it runs the action. With the order reversed, the close
  // would take away the message just opened.
  first.confirmCallBackFunction = [this] { Show(Data(MessageType::AutoClose, "Bought Shield!")); };
  Show(first);
  dialog->ConfirmButtonClick();
  EXPECT_TRUE(DialogOpen());
  EXPECT_EQ(dialog->MessageText(), "Bought Shield!");
  EXPECT_FALSE(dialog->CancelButtonShown());
}

TEST_F(MessageMenuTest, NoCloseDialogRunsItsActionOnEveryPressAndStays) {
  Show(Data(MessageType::NoClose, "Not Up To Date"));
  dialog->confirmButton->Press();
  dialog->confirmButton->Press();
  channels.closeAllMenusEvent.Raise();
  EXPECT_EQ(actions, (Names{"confirm", "confirm"}));
  EXPECT_TRUE(dialog->gameObject().activeSelf());
  // Close-all took the HUD out of the list but left the dialog, which is why the list is empty
  // once the dialog closes further down.
  EXPECT_EQ(Opened(), Names{"Message"});

  // Opened again with another kind it can close.
  Show(Data(MessageType::Close));
  dialog->ConfirmButtonClick();
  EXPECT_FALSE(dialog->gameObject().activeSelf());
  EXPECT_TRUE(Opened().empty());
}

TEST_F(MessageMenuTest, AutoCloseDialogClosesAfterTwoRealSecondsAndRunsTheCancelAction) {
  engine::Time::SetTimeScale(0);  // game time stands still; the dialog still goes
  Show(Data(MessageType::AutoClose, "Login successful"));
  Seconds(1.75);
  EXPECT_TRUE(DialogOpen());
  EXPECT_TRUE(actions.empty());
  Seconds(0.5);
  EXPECT_FALSE(dialog->gameObject().activeSelf());
  EXPECT_EQ(Opened(), Names{"HUD"});
  EXPECT_EQ(actions, Names{"cancel"});
  // The time scale is shared by the whole process, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST_F(MessageMenuTest, OpeningAgainCancelsTheEarlierCountdown) {
  Show(Data(MessageType::AutoClose));
  Seconds(1);
  Show(Data(MessageType::Confirm, "Confirm Buy Shield With 30 Gem?"));
  // The first countdown would have run out one second into this wait.
  Seconds(3);
  EXPECT_TRUE(DialogOpen());
  EXPECT_TRUE(actions.empty());
  EXPECT_FALSE(dialog->AutoClosePending());
}

// The countdown of an AutoClose dialog closed early must not close a later message or run
// its stale cancel action when its two seconds are up.
class AutoCloseCancelTest : public testing::TestWithParam<const char*> {};

TEST_P(AutoCloseCancelTest, EarlyCloseCancelsThePendingCountdown) {
  const std::string closer = GetParam();
  MessageWorld world;
  world.Show(world.Data(MessageType::AutoClose));
  world.Seconds(0.5);
  if (closer == "confirm") world.dialog->confirmButton->Press();
  if (closer == "cancel") world.dialog->CancelButtonClick();  // as the countdown itself would
  if (closer == "back key") world.PressBack();
  EXPECT_FALSE(world.dialog->AutoClosePending());
  world.actions.clear();

  world.Seconds(0.5);
  world.Show(world.Data(MessageType::Close, "Unauthorized"));
  // The old countdown was due two seconds after the first message, which falls inside this wait: 1
  // s has passed by now, or 1.25 s with the back key's frame.
  world.Seconds(2);
  EXPECT_TRUE(world.DialogOpen());
  EXPECT_EQ(world.dialog->MessageText(), "Unauthorized");
  EXPECT_TRUE(world.actions.empty());
}

INSTANTIATE_TEST_SUITE_P(Closers, AutoCloseCancelTest, testing::Values("confirm", "cancel", "back key"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Test names may not contain a space.
                           return name == "back key" ? std::string("backKey") : name;
                         });

}  // namespace
