/*
 * Checks how raising a channel walks its listeners, newest registration first, while responses
 * register, disable, throw or raise again in the middle of the walk. Board ties a scene, a channel
 * and lettered listeners together: a test stores a lambda in a hook, raises, and compares the
 * recorded letters with the expected order. The Kind types hide the two listener signatures, so
 * one test body runs on both channels. The later tests use channels directly, for repeated
 * registration, binding of member functions, copying of listening objects and handler order within
 * one response.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "primitives/GameEvents.h"
#include "primitives/Listen.h"

namespace {

using driftline::GameEvent;
using driftline::GameEventListener;
using driftline::Listen;
using engine::Component;
using engine::GameObject;

// The two registration families behave alike in everything but the duplicate rule, so the
// walk is tested on both: the parameterless channel and a typed one with a payload.
struct Parameterless {
  using Channel = GameEvent;
  static Component* Add(GameObject& object, Channel& channel, std::function<void()> respond) {
    return Listen(object, channel, [respond] { respond(); });
  }
  static void Raise(Channel& channel) { channel.Raise(); }
};

// The fixed payload is raised and checked here, so a walk test on this kind also fails if a
// listener is called with altered arguments.
struct WithPayload {
  using Channel = driftline::StringIntGameEvent;
  static Component* Add(GameObject& object, Channel& channel, std::function<void()> respond) {
    return Listen(object, channel, [respond](const std::string& text, std::int32_t number) {
      EXPECT_EQ(text, "hook");
      EXPECT_EQ(number, 7);
      respond();
    });
  }
  static void Raise(Channel& channel) { channel.Raise("hook", 7); }
};

// Listeners named A, B, C... each on its own object, registered in that order. Each records
// its name when called, then runs its hook if it has one.
template <class Kind>
struct Board {
  // Members are destroyed in reverse order, so the channel goes before the engine that owns the
  // listening objects. The teardown of each board therefore relies on listeners coping with a
  // destroyed channel, which ListenerOutlivingItsChannelForgetsIt tests on its own.
  engine::Engine engine;
  typename Kind::Channel channel;
  std::vector<Component*> listeners;
  // Indexed like listeners, with four empty slots to spare for ones added later. The size stays
  // fixed after construction, so registering a listener from inside a running hook never moves
  // that hook. A board of 3 has slots for A to G, and an eighth listener would index past the end.
  std::vector<std::function<void()>> hooks;
  std::string calls;

  explicit Board(int count) {
    hooks.resize(static_cast<std::size_t>(count) + 4);
    for (int i = 0; i < count; ++i) AddListener();
  }
  Component* AddListener() {
    int index = static_cast<int>(listeners.size());
    std::string name(1, static_cast<char>('A' + index));
    GameObject* object = engine.scene().CreateGameObject(name);
    // The lambda captures this, so a board must stay where it was built. The name is recorded
    // before the hook runs, which keeps it in calls even when the hook throws, and puts the outer
    // name ahead of those from a nested raise.
    listeners.push_back(Kind::Add(*object, channel, [this, index, name] {
      calls += calls.empty() ? name : " " + name;
      // The hook is looked up at call time, so a test can set, replace or clear it after
      // registration.
      if (hooks[static_cast<std::size_t>(index)]) hooks[static_cast<std::size_t>(index)]();
    }));
    return listeners.back();
  }
  Component& operator[](char name) { return *listeners[static_cast<std::size_t>(name - 'A')]; }
  std::function<void()>& Hook(char name) { return hooks[static_cast<std::size_t>(name - 'A')]; }
  // Clears the record first, so a hook that raises again must call Kind::Raise directly; going
  // through here would wipe the names of the outer walk.
  std::string RaiseOnce() {
    calls.clear();
    Kind::Raise(channel);
    return calls;
  }
};

template <class Kind>
class ChannelWalkTest : public testing::Test {};
using Kinds = testing::Types<Parameterless, WithPayload>;
TYPED_TEST_SUITE(ChannelWalkTest, Kinds);

// Covers both ways to have nobody to call: no registration at all, and a single listener that is
// disabled.
TYPED_TEST(ChannelWalkTest, RaiseWithoutListenersDoesNothing) {
  Board<TypeParam> board(0);
  EXPECT_EQ(board.RaiseOnce(), "");
  board.AddListener();
  board['A'].SetEnabled(false);
  EXPECT_EQ(board.RaiseOnce(), "");
}

TYPED_TEST(ChannelWalkTest, LastRegisteredRespondsFirst) {
  Board<TypeParam> board(3);
  EXPECT_EQ(board.RaiseOnce(), "C B A");
}

// Disabling takes a listener off the list and enabling appends it again. A, B, C becomes B, C, A,
// which is called from the back as "A C B"; cycling C's object then gives B, A, C and "C A B".
TYPED_TEST(ChannelWalkTest, ReEnabledListenerMovesToTheEnd) {
  Board<TypeParam> board(3);
  board['A'].SetEnabled(false);
  EXPECT_EQ(board.RaiseOnce(), "C B");
  board['A'].SetEnabled(true);
  EXPECT_EQ(board.RaiseOnce(), "A C B");
  // Switching the object off and on again does the same.
  board['C'].gameObject().SetActive(false);
  board['C'].gameObject().SetActive(true);
  EXPECT_EQ(board.RaiseOnce(), "C A B");
}

TYPED_TEST(ChannelWalkTest, ListenerThatDisablesItselfDisturbsNobody) {
  Board<TypeParam> board(3);
  board.Hook('B') = [&] { board['B'].SetEnabled(false); };
  EXPECT_EQ(board.RaiseOnce(), "C B A");
  EXPECT_EQ(board.RaiseOnce(), "C A");
}

TYPED_TEST(ChannelWalkTest, ListenerRegisteredDuringARaiseWaitsForTheNext) {
  Board<TypeParam> board(3);
  // The size check makes B add D only once. D lands at index 3 while the walk is already at index
  // 1 and moving down, so it is first heard in the second raise.
  board.Hook('B') = [&] {
    if (board.listeners.size() == 3) board.AddListener();
  };
  EXPECT_EQ(board.RaiseOnce(), "C B A");
  EXPECT_EQ(board.RaiseOnce(), "D C B A");
}

// A response that unregisters other listeners used to leave the walk's index past the
// shrunken list's end (or on a listener already called).
struct RemovalCase {
  // Also used as the suffix of the generated test name, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  int listeners;
  // Letter of the listener whose hook does the disabling; it may also appear in removed.
  char remover;
  std::string removed;  // names the remover disables, in order
  std::string during;  // calls of the raise in which it happens
  std::string after;  // calls of the next raise
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures in place
// of the raw bytes of the struct.
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class ChannelRemovalTest : public testing::TestWithParam<RemovalCase> {};

template <class Kind>
void CheckRemoval(const RemovalCase& c) {
  Board<Kind> board(c.listeners);
  // Works once, so the second raise only observes the list that the first one left. Clearing the
  // hook comes last because the assignment destroys the closure that is running, along with its
  // captured references.
  board.Hook(c.remover) = [&] {
    for (char name : c.removed) board[name].SetEnabled(false);
    board.Hook(c.remover) = nullptr;
  };
  EXPECT_EQ(board.RaiseOnce(), c.during);
  EXPECT_EQ(board.RaiseOnce(), c.after);
}

// A value-parameterized fixture is not typed as well, so each case runs on both kinds within one
// test.
TEST_P(ChannelRemovalTest, WalkStaysOnTheLiveList) {
  CheckRemoval<Parameterless>(GetParam());
  CheckRemoval<WithPayload>(GetParam());
}

// In TopRemovesOneBelow the list is A, B, C, D and the walk is at D, index 3. Removing B leaves A,
// C, D, and the walk must go on with C, now at index 1, then A. In MiddleRemovesOneAbove the
// removed C was already called, so only the next raise changes.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelRemovalTest,
                         testing::Values(RemovalCase{"TopRemovesAllBelow", 3, 'C', "AB", "C", "C"},
                                         RemovalCase{"TopRemovesOneBelow", 4, 'D', "B", "D C A", "D C A"},
                                         RemovalCase{"TopRemovesTheFirst", 3, 'C', "A", "C B", "C B"},
                                         RemovalCase{"MiddleRemovesOneAbove", 3, 'B', "C", "C B A", "B A"},
                                         RemovalCase{"MiddleRemovesItselfAndTheNext", 4, 'C', "CB", "D C A", "D A"},
                                         RemovalCase{"LastCalledRemovesEveryone", 3, 'A', "ABC", "C B A", ""}),
                         [](const testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TYPED_TEST(ChannelWalkTest, NestedRaiseKeepsBothWalksOnTheList) {
  Board<TypeParam> board(3);
  bool nested = false;
  // The flag stops C from raising without end when the inner walk calls it.
  board.Hook('C') = [&] {
    if (nested) return;
    nested = true;
    TypeParam::Raise(board.channel);  // inner walk: C, then B removes A before it is reached
  };
  board.Hook('B') = [&] { board['A'].SetEnabled(false); };
  // The first C is the outer call, then the inner walk adds "C B" and ends because A is gone. The
  // outer walk resumes below C, calls B, and must also notice that A was removed by the walk
  // inside it.
  EXPECT_EQ(board.RaiseOnce(), "C C B B");
}

TYPED_TEST(ChannelWalkTest, ThrowingResponseEndsTheRaiseAndLeavesTheChannelUsable) {
  Board<TypeParam> board(3);
  // The exception passes out through Raise, so A, which is next in line, is not called.
  board.Hook('B') = [&] { throw std::runtime_error("response failed"); };
  board.calls.clear();
  EXPECT_THROW(TypeParam::Raise(board.channel), std::runtime_error);
  EXPECT_EQ(board.calls, "C B");
  board.Hook('B') = nullptr;
  // Unregistering after the aborted raise must not touch its finished walk.
  board['C'].SetEnabled(false);
  EXPECT_EQ(board.RaiseOnce(), "B A");
}

// The inner scope ends the channel's life while the listener's object lives on. Nothing can be
// raised afterwards, so the point is that switching the object off and on completes without
// reaching for the channel.
TYPED_TEST(ChannelWalkTest, ListenerOutlivingItsChannelForgetsIt) {
  engine::Engine engine;
  GameObject* object = engine.scene().CreateGameObject("Listener");
  bool called = false;
  {
    typename TypeParam::Channel channel;
    TypeParam::Add(*object, channel, [&] { called = true; });
  }
  object->SetActive(false);  // would unregister from the destroyed channel
  object->SetActive(true);
  EXPECT_FALSE(called);
}

// Listen has already registered the listener, so the explicit call is a repeat and the count stays
// at 1. Unregistering a listener that was never registered changes nothing.
TEST(ChannelRegistrationTest, TypedChannelKeepsEachListenerOnce) {
  engine::Engine engine;
  driftline::LongGameEvent channel;
  driftline::LongGameEventListener* listener = Listen(*engine.scene().CreateGameObject("Listener"), channel,
                                                      [](std::int64_t) {});
  channel.RegisterListener(listener);
  EXPECT_EQ(channel.ListenerCount(), 1);

  driftline::LongGameEventListener stranger;
  channel.UnregisterListener(&stranger);
  EXPECT_EQ(channel.ListenerCount(), 1);
  channel.UnregisterListener(listener);
  EXPECT_EQ(channel.ListenerCount(), 0);
}

// Here a repeat adds a second entry, so one raise calls the same listener twice, and one
// unregister takes away just one of the two.
TEST(ChannelRegistrationTest, ParameterlessChannelAppendsWithoutLookingAndRemovesTheFirst) {
  engine::Engine engine;
  GameEvent channel;
  int calls = 0;
  GameEventListener* listener = Listen(*engine.scene().CreateGameObject("Listener"), channel, [&] { ++calls; });
  channel.RegisterListener(listener);
  channel.Raise();
  EXPECT_EQ(calls, 2);
  channel.UnregisterListener(listener);
  EXPECT_EQ(channel.ListenerCount(), 1);
  GameEventListener stranger;
  channel.UnregisterListener(&stranger);
  EXPECT_EQ(channel.ListenerCount(), 1);
}

// Handlers written the ways the game's components write them.
struct Handlers : engine::ComponentOf<Handlers> {
  std::vector<std::string> heard;
  // The overloads differ only in parameters, so binding has to pick one by the channel's payload.
  void OpenMenu(const std::string& id) { heard.push_back("open " + id); }
  void OpenMenu(const std::string& id, std::int64_t data) {
    heard.push_back("open " + id + " " + std::to_string(data));
  }
  // Takes its argument by value where UpdateGold takes a const reference; both must bind to the
  // same channel type.
  void AttackFish(driftline::BigDouble damage) { heard.push_back("attack " + damage.ToString()); }
  void UpdateGold(const driftline::BigDouble& gold) { heard.push_back("gold " + gold.ToString()); }
  // The returned bool has no receiver in a raise; it is here to show that handlers returning a
  // value can be bound too.
  bool Touch(engine::Vector2 at, bool isNew, std::int32_t finger) {
    heard.push_back("touch " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) +
                    (isNew ? " new " : " old ") + std::to_string(finger));
    return true;
  }
  void Init() { heard.push_back("init"); }
};
// Adds no members, so binding Handlers methods to a target of this type exercises a derived
// pointer with base member functions. It also lets a lookup by type tell the label's component
// from the row's.
struct MoreHandlers : engine::ComponentOf<MoreHandlers, Handlers> {};

TEST(ListenTest, BindsHandlersByThePayloadOfTheChannel) {
  engine::Engine engine;
  GameObject* object = engine.scene().CreateGameObject("Handlers");
  auto* target = object->AddComponent<MoreHandlers>();
  driftline::StringGameEvent openMenuEvent;
  driftline::StringLongGameEvent openAnotherMenuWithData;
  driftline::BigDoubleGameEvent attackFishEvent;
  driftline::BigDoubleGameEvent updateGoldEvent;
  driftline::Vector2BoolIntGameEvent mouseDownEvent;
  GameEvent initManagersEvent;

  Listen(*object, openMenuEvent, target, &Handlers::OpenMenu);
  Listen(*object, openAnotherMenuWithData, target, &Handlers::OpenMenu);
  Listen(attackFishEvent, target, &Handlers::AttackFish);
  Listen(updateGoldEvent, target, &Handlers::UpdateGold);
  Listen(mouseDownEvent, target, &Handlers::Touch);
  Listen(initManagersEvent, target, &Handlers::Init);

  openMenuEvent.Raise("Settings");
  openAnotherMenuWithData.Raise("FishInfo", 42);
  attackFishEvent.Raise(driftline::BigDouble(1500.0));
  updateGoldEvent.Raise(driftline::BigDouble(-20.0));
  mouseDownEvent.Raise({12, 34}, true, 1);
  initManagersEvent.Raise();

  EXPECT_EQ(target->heard, (std::vector<std::string>{
                               "open Settings", "open FishInfo 42", "attack " + driftline::BigDouble(1500.0).ToString(),
                               "gold " + driftline::BigDouble(-20.0).ToString(), "touch 12,34 new 1", "init"}));

  // Without an object the listener lives on the handler's object and goes quiet with it.
  object->SetActive(false);
  initManagersEvent.Raise();
  // The six entries come from the six raises above; the seventh raise added none.
  EXPECT_EQ(target->heard.size(), 6u);
}

// Pools copy templates that listen: each copy's listeners must answer on the copy's own
// components, while a handler outside the copied tree stays the one it was.
TEST(ListenTest, ACopiedListenerRespondsOnTheCopiesOfItsHandlers) {
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  GameObject* templates = scene.CreateGameObject("Templates");
  // Everything below an inactive parent is inactive, so the templates' own listeners stay silent
  // and only their copies answer.
  templates->SetActive(false);
  GameObject* row = scene.CreateGameObject("Row", &templates->transform());
  GameObject* label = scene.CreateGameObject("Label", &row->transform());
  auto* onRow = row->AddComponent<Handlers>();
  auto* onLabel = label->AddComponent<MoreHandlers>();
  auto* keeper = scene.CreateGameObject("Keeper")->AddComponent<Handlers>();
  GameEvent updateLocaleEvent;
  driftline::StringGameEvent openMenuEvent;
  Listen(updateLocaleEvent, onRow, &Handlers::Init);
  // The listener sits on the row but its handler is on the child label, so copying must redirect
  // the reference across objects within the copied tree.
  Listen(*row, updateLocaleEvent, onLabel, &MoreHandlers::Init);
  // The cast selects the overload that takes only a string.
  Listen(*row, openMenuEvent, onLabel, static_cast<void (Handlers::*)(const std::string&)>(&Handlers::OpenMenu));
  Listen(*row, updateLocaleEvent, keeper, &Handlers::Init);

  GameObject* copies[] = {scene.Instantiate(*row), scene.Instantiate(*row)};
  updateLocaleEvent.Raise();
  openMenuEvent.Raise("Settings");

  for (GameObject* copy : copies) {
    EXPECT_EQ(copy->GetComponent<Handlers>()->heard, (std::vector<std::string>{"init"}));
    EXPECT_EQ(copy->GetComponentInChildren<MoreHandlers>()->heard, (std::vector<std::string>{"init", "open Settings"}));
  }
  EXPECT_TRUE(onRow->heard.empty());
  EXPECT_TRUE(onLabel->heard.empty());
  // One "init" from each copy, since both still point at the single keeper.
  EXPECT_EQ(keeper->heard, (std::vector<std::string>{"init", "init"}));
}

// Handlers inside one response run first to last, the opposite of the order in which a channel
// calls its listeners.
TEST(ListenTest, ResponseCallsItsHandlersInListOrder) {
  engine::Engine engine;
  driftline::IntGameEvent channel;
  std::string calls;
  driftline::IntResponse response;
  response.AddListener([&](std::int32_t n) { calls += "first" + std::to_string(n) + " "; });
  response.AddListener([&](std::int32_t n) { calls += "second" + std::to_string(n); });
  engine.scene().CreateGameObject("Listener")->AddComponent<driftline::IntGameEventListener>(&channel, response);
  channel.Raise(-1);
  EXPECT_EQ(calls, "first-1 second-1");
}

}  // namespace
