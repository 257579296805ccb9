/*
 * Drives the menu manager through its event channels and checks which menus are open, in which
 * order they are drawn and what is logged. A menu has to be added before Init, which registers it
 * by identifier; after that, open and close requests name it by that identifier. The manager keeps
 * its own list of opened menus, with the topmost last, and closing works from that list and not
 * from whether an object is switched on. The shared world records the calls menus receive and the
 * menus closed, and tests clear these records to leave out the setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/MessageMenu.h"
#include "MenuWorld.h"

namespace {

using driftline::Menu;
using driftline::MessageMenu;
using driftline::MessageMenuData;
using driftline::MessageType;
using engine::KeyCode;
using engine::LogLevel;
using frameworktest::MenuWorld;
using frameworktest::ScreenMenu;
using Names = std::vector<std::string>;

// Deriving from the world as well lets the tests use its helpers and channels directly, with a
// fresh world for each test.
struct MenuManagerTest : testing::Test, MenuWorld {};

TEST_F(MenuManagerTest, InitSwitchesEveryMenuOffAndReportsCompositionErrors) {
  ScreenMenu* hud = AddMenu("HUD");
  ScreenMenu* twin = AddMenu("HUD Copy", true, "HUD");
  ScreenMenu* nameless = AddMenu("Nameless");
  nameless->SetID(nullptr);
  manager->Init();

  // All three menus get their Init call, including the two that cannot be registered; the errors
  // only keep those out of the lookup.
  EXPECT_EQ(calls, (Names{"HUD Init", "HUD Copy Init", "Nameless Init"}));
  for (Menu* menu : {static_cast<Menu*>(hud), static_cast<Menu*>(twin), static_cast<Menu*>(nameless)}) {
    EXPECT_FALSE(menu->gameObject().activeSelf()) << menu->gameObject().name();
  }
  ASSERT_EQ(log->entries().size(), 2u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log->entries()[0].message, "Unable to add menu to manager, id exists: HUD");
  EXPECT_EQ(log->entries()[1].level, LogLevel::Error);
  EXPECT_EQ(log->entries()[1].message, "Menu ID not set: Nameless");

  // The later twin is never opened by the manager; the nameless menu is not reachable by "".
  Open("HUD");
  Open("");
  EXPECT_TRUE(hud->gameObject().activeSelf());
  EXPECT_FALSE(twin->gameObject().activeSelf());
  EXPECT_FALSE(nameless->gameObject().activeSelf());
  EXPECT_EQ(Opened(), Names{"HUD"});
}

TEST_F(MenuManagerTest, OpeningAgainBringsTheMenuToTheTopAndRefreshesIt) {
  AddMenu("A");
  AddMenu("B");
  AddMenu("C");
  manager->Init();
  calls.clear();

  Open("A");
  Open("B");
  Open("A");
  // A was moved and not added twice. In the draw order the last entry is on top, so C, which was
  // not opened, stays at the bottom.
  EXPECT_EQ(Opened(), (Names{"B", "A"}));
  EXPECT_EQ(DrawOrder(), (Names{"C", "B", "A"}));
  // The second "A Open" is the refresh: the menu's open step runs again although it was already
  // open.
  EXPECT_EQ(calls, (Names{"A Open", "B Open", "A Open"}));
}

TEST_F(MenuManagerTest, UnknownIdentifierOpensNothing) {
  AddMenu("HUD");
  manager->Init();
  Open("HUD");
  channels.openAnotherMenuWithData.Raise("Nope", 3);
  ASSERT_EQ(log->entries().size(), 1u);
  // An unknown identifier on opening is logged as information; the close notice for an unknown
  // menu further down is an error.
  EXPECT_EQ(log->entries()[0].level, LogLevel::Info);
  EXPECT_EQ(log->entries()[0].message, "menu not found, unable to open: Nope");
  EXPECT_EQ(Opened(), Names{"HUD"});
}

TEST_F(MenuManagerTest, DataReachesTheMatchingOpenAndPlainMenusIgnoreIt) {
  AddMenu("FishInfo");
  Menu* idleGold = AddMenu<Menu>("IdleGold");
  manager->Init();
  calls.clear();

  channels.openAnotherMenuWithData.Raise("FishInfo", 42);
  manager->OpenMenu("FishInfo", std::string("perk"));
  MessageMenuData message;
  message.message = "hello";
  channels.openMenuWithDataEvent.Raise("FishInfo", message);
  channels.openAnotherMenuWithData.Raise("IdleGold", 3600);

  // An open with data makes two calls, first the one matching the data's type and then the plain
  // one, so a menu has its data before its ordinary open step runs. Three opens give six entries.
  EXPECT_EQ(calls, (Names{"FishInfo Open number 42", "FishInfo Open", "FishInfo Open text perk", "FishInfo Open",
                          "FishInfo Open message hello", "FishInfo Open"}));
  // This menu has no handling for the number, yet it opens like any other.
  EXPECT_TRUE(idleGold->gameObject().activeSelf());
  EXPECT_EQ(Opened(), (Names{"FishInfo", "IdleGold"}));
}

TEST_F(MenuManagerTest, CloseByIdentifierOnlyClosesOpenMenus) {
  ScreenMenu* blocker = AddMenu("Blocker");
  AddMenu("HUD");
  manager->Init();
  blocker->gameObject().SetActive(true);  // on, but never opened by the manager
  Open("HUD");
  calls.clear();

  // The object is on, but the manager did not open it, so the request leaves it alone. After a
  // proper open, the same request closes it.
  channels.closeMenuEvent.Raise("Blocker");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(blocker->gameObject().activeSelf());

  Open("Blocker");
  channels.closeMenuEvent.Raise("Blocker");
  EXPECT_FALSE(blocker->gameObject().activeSelf());
  EXPECT_EQ(closed, Names{"Blocker"});
  EXPECT_EQ(Opened(), Names{"HUD"});
}

TEST_F(MenuManagerTest, CloseNoticeOfAnUnknownMenuIsLogged) {
  AddMenu("HUD");
  manager->Init();
  Open("HUD");
  channels.onCloseMenuEvent.Raise("Ghost");
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log->entries()[0].message, "Unable to close non-existing menu: Ghost");
  // The notice must not disturb the menus that are really open.
  EXPECT_EQ(Opened(), Names{"HUD"});
}

struct BackKeyCase {
  const char* name;
  Names open;  // opened in this order; "Tutorial" refuses the back key
  Names openAfter;
  std::string logLine;  // info line, or empty
};

// Makes test output show the case's name instead of the raw bytes of the struct.
void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

class BackKeyTest : public testing::TestWithParam<std::tuple<BackKeyCase, KeyCode>> {};

TEST_P(BackKeyTest, ClosesTheTopmostMenuButNeverTheLast) {
  const auto& [c, key] = GetParam();
  MenuWorld world;
  for (const char* name : {"HUD", "Settings", "Upgrade"}) world.AddMenu(name);
  // The false flag makes this menu refuse the back key, unlike the three above.
  world.AddMenu("Tutorial", false);
  world.manager->Init();
  for (const std::string& id : c.open) world.Open(id);

  world.PressBack(key);
  EXPECT_EQ(world.Opened(), c.openAfter);
  if (c.logLine.empty()) {
    EXPECT_TRUE(world.log->entries().empty());
  } else {
    ASSERT_EQ(world.log->entries().size(), 1u);
    EXPECT_EQ(world.log->entries()[0].level, LogLevel::Info);
    EXPECT_EQ(world.log->entries()[0].message, c.logLine);
  }
  // The objects must agree with the manager's list: a menu that left the list is switched off, and
  // one that stayed is still on.
  for (const std::string& id : c.open) {
    bool stillOpen = std::find(c.openAfter.begin(), c.openAfter.end(), id) != c.openAfter.end();
    EXPECT_EQ(world.manager->FindMenu(id)->gameObject().activeSelf(), stillOpen) << id;
  }
}

// Four situations times two keys make eight tests, as both keys must behave alike. A refusing menu
// on top also protects those below it: the key does not pass on to the next menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackKeyTest,
    testing::Combine(
        testing::Values(
            BackKeyCase{"ClosesTopmost", {"HUD", "Upgrade", "Settings"}, {"HUD", "Upgrade"}, ""},
            BackKeyCase{"LastMenuStays", {"HUD"}, {"HUD"}, "Cannot close last menu"},
            BackKeyCase{"NothingOpen", {}, {}, "NO MORE OPENED MENUS. Might want to trigger ask for exit app here"},
            BackKeyCase{
                "RefusingTopShieldsTheRest", {"HUD", "Upgrade", "Tutorial"}, {"HUD", "Upgrade", "Tutorial"}, ""}),
        testing::Values(KeyCode::Escape, KeyCode::LeftArrow)),
    [](const auto& info) {
      // Test names must be unique within the suite, so the key is added, as in
      // "LastMenuStaysEscape".
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == KeyCode::Escape ? "Escape" : "LeftArrow");
    });

TEST_F(MenuManagerTest, CloseAllClosesFromTheTopAndKeepsADialogThatRefuses) {
  AddMenu("HUD");
  AddMenu("Upgrade");
  auto* message = AddMenu<MessageMenu>("Message");
  manager->Init();

  struct Case {
    MessageType type;
    Names closedOrder;
    Names openAfter;
  };
  // Both cases run on the same manager. The closing one comes first and leaves nothing open, so
  // the second starts from an empty list. There the dialog on top refuses, but the menus under it
  // are still closed, unlike with the back key.
  for (const Case& c : {Case{MessageType::Close, {"Message", "Upgrade", "HUD"}, {}},
                        Case{MessageType::NoClose, {"Upgrade", "HUD"}, {"Message"}}}) {
    closed.clear();
    Open("HUD");
    Open("Upgrade");
    MessageMenuData data;
    data.type = c.type;
    channels.openMenuWithDataEvent.Raise("Message", data);

    channels.closeAllMenusEvent.Raise();
    EXPECT_EQ(closed, c.closedOrder);
    EXPECT_EQ(Opened(), c.openAfter);
    // Only the dialog can be left over, so it is on exactly when the expected list is not empty.
    EXPECT_EQ(message->gameObject().activeSelf(), !c.openAfter.empty());
  }
}

TEST_F(MenuManagerTest, LanguageChangeReachesEveryMenuOpenOrNot) {
  AddMenu("HUD");
  AddMenu("Settings");
  manager->Init();
  Open("HUD");
  calls.clear();
  channels.updateLocaleEvent.Raise();
  // Settings was not opened and still gets the call, so its texts are current when it is opened
  // later.
  EXPECT_EQ(calls, (Names{"HUD Localize", "Settings Localize"}));
}

TEST_F(MenuManagerTest, AnotherMenuOpensOnTopOfTheCurrentOne) {
  ScreenMenu* upgrade = AddMenu("Upgrade");
  AddMenu("Purchase");
  manager->Init();
  Open("Upgrade");
  // The request goes out from the open menu itself, which is not closed: it stays on beneath the
  // new one.
  upgrade->OpenAnotherMenu(*Id("Purchase"));
  EXPECT_EQ(Opened(), (Names{"Upgrade", "Purchase"}));
  EXPECT_TRUE(upgrade->gameObject().activeSelf());
}

}  // namespace
