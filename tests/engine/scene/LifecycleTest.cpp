/*
 * Pins down the order of lifecycle calls by comparing what Recorder components write to a CallLog
 * with an expected string of label:call entries. Tables of scripts run against a fresh World,
 * whose Frame steps the engine once. Some scripts act between frames, others from inside an
 * Update, to show that the running pass keeps its place while the scene changes under it. Starts
 * come before a frame's updates, updates before late updates, and requested destruction is carried
 * out at the end of the frame. Many scripts clear the log or add a test marker to set the calls
 * under test apart from the setup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/CallLog.h"
#include "engine/frame/Engine.h"

namespace {

using engine::Engine;
using engine::GameObject;
using enginetest::CallLog;
using enginetest::Recorder;

// Members are destroyed in reverse order of declaration, which is what keeps the log alive through
// the engine's teardown. Swapping the two would leave the recorders with a dangling pointer.
struct World {
  CallLog log;  // outlives the engine, whose teardown still logs
  Engine engine;

  engine::Scene& scene() { return engine.scene(); }
  // Without a parent the object is created on top level.
  GameObject* Object(const char* name, GameObject* parent = nullptr) {
    return scene().CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
  }
  // The recorder is given the address of the log, so a World has to stay where it is once it has
  // recorders.
  Recorder* Rec(GameObject* object, const char* label) { return object->AddComponent<Recorder>(&log, label); }
  void Frame() { engine.Frame(0.1); }
};

// R (r1, r2) with children C1 (c1) and C2 (c2); C1 has the child G (g).
struct Tree {
  GameObject* r;
  GameObject* c1;
  GameObject* c2;
  GameObject* g;
  Recorder* recs[5];

  explicit Tree(World& w, bool active = true) {
    r = w.Object("R");
    // The root is switched before anything is added to it, so with active = false no recorder
    // wakes while the tree is being built.
    r->SetActive(active);
    c1 = w.Object("C1", r);
    c2 = w.Object("C2", r);
    g = w.Object("G", c1);
    // Recorders are added in the order r1, r2, c1, c2, g, while the depth-first call order is r1,
    // r2, c1, g, c2. The difference lets the tests tell tree order from creation order.
    recs[0] = w.Rec(r, "r1");
    recs[1] = w.Rec(r, "r2");
    recs[2] = w.Rec(c1, "c1");
    recs[3] = w.Rec(c2, "c2");
    recs[4] = w.Rec(g, "g");
  }
};

struct LifecycleCase {
  const char* name;
  std::function<void(World&)> script;
  const char* expected;
};

class LifecycleTest : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallsInOrder) {
  World w;
  GetParam().script(w);
  // Compared while the World is still alive, so the calls of its teardown are not part of the
  // expected strings.
  EXPECT_EQ(w.log.Joined(), GetParam().expected);
}

const LifecycleCase LIFECYCLE_CASES[] = {
    {"AddedToActiveObject",
     [](World& w) {
       w.Rec(w.Object("A"), "a");
       w.Frame();
       w.Frame();
     },
     "a:Awake a:OnEnable a:Start a:Update a:LateUpdate a:Update a:LateUpdate"},
    {"AddedToInactiveObjectWaitsForActivation",
     [](World& w) {
       GameObject* a = w.Object("A");
       a->SetActive(false);
       w.Rec(a, "a");
       w.Frame();
       // The marker splits the log: a call made before activation would stand to its left.
       w.log.Add("test", "activate");
       a->SetActive(true);
       w.Frame();
     },
     "test:activate a:Awake a:OnEnable a:Start a:Update a:LateUpdate"},
    {"ActiveChildOfInactiveParentWaitsForParent",
     [](World& w) {
       // C is active itself; only its parent keeps it from waking.
       GameObject* p = w.Object("P");
       p->SetActive(false);
       w.Rec(w.Object("C", p), "c");
       w.log.Add("test", "activate");
       p->SetActive(true);
     },
     "test:activate c:Awake c:OnEnable"},
    {"DisabledComponentIsAwakeButNotEnabledOrStarted",
     [](World& w) {
       GameObject* a = w.Object("A");
       a->SetActive(false);
       // Disabled while its object is inactive, so not even Awake has run. Activation then wakes
       // it without enabling it, and Start waits for the first frame after it is enabled.
       w.Rec(a, "a")->SetEnabled(false);
       a->SetActive(true);
       w.Frame();
       w.log.Add("test", "enable");
       a->GetComponent<Recorder>()->SetEnabled(true);
       w.Frame();
     },
     "a:Awake test:enable a:OnEnable a:Start a:Update a:LateUpdate"},
    {"DisabledBeforeFirstFrameNeverStarts",
     [](World& w) {
       // The OnEnable in the expected string comes from adding the recorder to an active object,
       // which happens before SetEnabled(false) runs. Start is left to the frame, and by then the
       // component is disabled.
       w.Rec(w.Object("A"), "a")->SetEnabled(false);
       w.Frame();
     },
     "a:Awake a:OnEnable a:OnDisable"},
    {"StartRunsOnceAcrossDisableAndEnable",
     [](World& w) {
       Recorder* a = w.Rec(w.Object("A"), "a");
       // Keeps Update and LateUpdate out of the log, so a second Start would stand out.
       a->recordUpdates = false;
       w.Frame();
       // The component's switch and then the object's switch give one OnDisable and OnEnable pair
       // each, and neither brings Awake or Start back.
       a->SetEnabled(false);
       a->SetEnabled(true);
       a->gameObject().SetActive(false);
       a->gameObject().SetActive(true);
       w.Frame();
     },
     "a:Awake a:OnEnable a:Start a:OnDisable a:OnEnable a:OnDisable a:OnEnable"},
    {"SwitchingTreeOffIsDepthFirstSiblingThenComponentOrder",
     [](World& w) {
       // g is expected ahead of c2 although C2 and its recorder were created first: the walk
       // finishes C1's subtree before it goes on to the next sibling.
       Tree t(w);
       w.log.Clear();
       t.r->SetActive(false);
     },
     "r1:OnDisable r2:OnDisable c1:OnDisable g:OnDisable c2:OnDisable"},
    {"SwitchingTreeOnAwakesInTheSameOrder",
     [](World& w) {
       // Awake and OnEnable run as a pair for each component, so r1 is already enabled while r2
       // has not yet woken.
       Tree t(w, false);
       t.r->SetActive(true);
     },
     "r1:Awake r1:OnEnable r2:Awake r2:OnEnable c1:Awake c1:OnEnable g:Awake g:OnEnable c2:Awake c2:OnEnable"},
    {"SwitchingOffAChildOfAnInactiveParentCallsNothing",
     [](World& w) {
       Tree t(w);
       t.r->SetActive(false);
       w.log.Clear();
       // C1 is already inactive through its parent, so no call is due. Its own flag is remembered
       // all the same, which is why c1 and g stay silent when R comes back on.
       t.c1->SetActive(false);
       t.r->SetActive(true);
     },
     "r1:OnEnable r2:OnEnable c2:OnEnable"},
    {"ReparentUnderInactiveParentDisablesAndBackEnables",
     [](World& w) {
       GameObject* hidden = w.Object("Hidden");
       hidden->SetActive(false);
       GameObject* a = w.Object("A");
       w.Rec(a, "a");
       // Moving the object leaves its own active flag on. Only the parent's state changes what it
       // gets: OnDisable under Hidden, then OnEnable on top level, with no second Awake.
       a->transform().SetParent(&hidden->transform());
       a->transform().SetParent(nullptr);
     },
     "a:Awake a:OnEnable a:OnDisable a:OnEnable"},
    {"DestroyRunsAtFrameEndDisableThenDestroy",
     [](World& w) {
       Tree t(w);
       w.Frame();
       w.log.Clear();
       // Destroy only makes a request, so the marker below is logged first. At the frame's end the
       // whole tree gets OnDisable before the first OnDestroy.
       w.scene().Destroy(t.r);
       w.log.Add("test", "destroyed");
       for (Recorder* rec : t.recs) rec->recordUpdates = false;
       w.Frame();
     },
     "test:destroyed r1:OnDisable r2:OnDisable c1:OnDisable g:OnDisable c2:OnDisable "
     "r1:OnDestroy r2:OnDestroy c1:OnDestroy g:OnDestroy c2:OnDestroy"},
    {"DestroyedObjectGetsNoMoreUpdates",
     [](World& w) {
       GameObject* a = w.Object("A");
       w.Rec(a, "a");
       w.Frame();
       w.log.Clear();
       // Requested between two frames: the next frame skips the object's updates and tears it down
       // at its end.
       w.scene().Destroy(a);
       w.Frame();
     },
     "a:OnDisable a:OnDestroy"},
    {"NeverActiveObjectIsDestroyedSilently",
     [](World& w) {
       GameObject* a = w.Object("A");
       a->SetActive(false);
       w.Rec(a, "a");
       // The recorder never woke, so it is owed neither OnDisable nor OnDestroy.
       w.scene().Destroy(a);
       w.Frame();
     },
     ""},
    {"DisabledComponentGetsOnlyOnDestroy",
     [](World& w) {
       Recorder* a = w.Rec(w.Object("A"), "a");
       // OnDisable runs here and is cleared from the log, so the teardown has only OnDestroy left
       // to call.
       a->SetEnabled(false);
       w.log.Clear();
       w.scene().Destroy(&a->gameObject());
       w.Frame();
     },
     "a:OnDestroy"},
    {"DestroyOneComponentKeepsTheOthers",
     [](World& w) {
       GameObject* a = w.Object("A");
       Recorder* first = w.Rec(a, "a1");
       Recorder* second = w.Rec(a, "a2");
       second->recordUpdates = false;
       first->recordUpdates = false;
       w.Frame();
       w.log.Clear();
       // The first recorder gets no more updates from here on, but its teardown comes after a2's
       // LateUpdate because it waits for the end of the frame.
       w.scene().Destroy(first);
       second->recordUpdates = true;
       w.Frame();
     },
     "a2:Update a2:LateUpdate a1:OnDisable a1:OnDestroy"},
    {"OnDisableThatSwitchesItsObjectBackOnSettles",
     [](World& w) {
       Tree t(w);
       w.log.Clear();
       // Switching R back on from inside r1's OnDisable ends the walk that was switching the tree
       // off. r2, c1, g and c2 were not reached, so they are owed neither OnDisable nor OnEnable,
       // and only r1 logs a pair. The flag lives in the mutable lambda and lets the handler act
       // once.
       t.recs[0]->onDisable = [once = false](Recorder& self) mutable {
         if (!once) {
           once = true;
           self.gameObject().SetActive(true);
         }
       };
       t.r->SetActive(false);
     },
     "r1:OnDisable r1:OnEnable"},
    {"PauseReachesOnlyEnabledComponentsOnActiveObjectsOncePerChange",
     [](World& w) {
       // The recorders stand for three states: a is live, b is disabled, and c sits on an inactive
       // object. Only a may hear of the pause.
       Recorder* a = w.Rec(w.Object("A"), "a");
       w.Rec(w.Object("B"), "b")->SetEnabled(false);
       GameObject* c = w.Object("C");
       w.Rec(c, "c");
       c->SetActive(false);
       w.Frame();
       a->recordUpdates = false;
       w.log.Clear();
       w.engine.SetPaused(true);
       // Setting the state it already has must not log a second Pause.
       w.engine.SetPaused(true);
       // Recording is on again, so an Update made during the paused frame would show up in the
       // log.
       a->recordUpdates = true;
       w.Frame();  // the platform is not running frames while paused
       w.engine.SetPaused(false);
     },
     "a:Pause a:Resume"},
};

// The case name becomes part of the test name, so within a table it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scene, LifecycleTest, testing::ValuesIn(LIFECYCLE_CASES),
                         [](const testing::TestParamInfo<LifecycleCase>& info) { return info.param.name; });

TEST(LifecycleTest, TreeSwitchedOffLeavesEveryComponentUnlive) {
  World w;
  Tree t(w);
  t.r->SetActive(false);
  for (Recorder* rec : t.recs) {
    EXPECT_FALSE(rec->isActiveAndEnabled()) << rec->label;
    EXPECT_FALSE(rec->gameObject().activeInHierarchy()) << rec->label;
  }
  // A descendant keeps its own flag when an ancestor is switched off; only activeInHierarchy
  // follows the ancestor.
  EXPECT_TRUE(t.g->activeSelf());
}

TEST(LifecycleTest, SceneTeardownDisablesThenDestroysEverything) {
  CallLog log;
  {
    // The inner block ends the scene while the log is still alive, so the calls from the scene's
    // destructor can be checked after it.
    engine::Scene scene;
    GameObject* a = scene.CreateGameObject("A");
    a->AddComponent<Recorder>(&log, "a");
    scene.CreateGameObject("B", &a->transform())->AddComponent<Recorder>(&log, "b");
    log.Clear();
  }
  EXPECT_EQ(log.Joined(), "a:OnDisable b:OnDisable a:OnDestroy b:OnDestroy");
}

TEST(LifecycleTest, DestroyedObjectLeavesTreeAndSceneAtFrameEnd) {
  World w;
  GameObject* parent = w.Object("P");
  GameObject* child = w.Object("C", parent);
  w.Object("D", parent);
  w.Rec(child, "c");
  int objectsBefore = w.scene().objectCount();
  int componentsBefore = w.scene().componentCount();

  w.scene().Destroy(child);
  EXPECT_TRUE(child->isBeingDestroyed());
  EXPECT_EQ(parent->transform().childCount(), 2);  // still there during the frame
  w.Frame();

  EXPECT_EQ(parent->transform().childCount(), 1);
  EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "D");
  EXPECT_EQ(w.scene().objectCount(), objectsBefore - 1);
  // Falls by one, for C's recorder alone: its transform does not enter this count.
  EXPECT_EQ(w.scene().componentCount(), componentsBefore - 1);
}

TEST(LifecycleTest, ChildMovedOutOfADyingParentLivesOn) {
  World w;
  GameObject* parent = w.Object("P");
  GameObject* child = w.Object("C", parent);
  Recorder* rec = w.Rec(child, "c");
  w.Frame();
  w.scene().Destroy(parent);
  // Moved after the request but before the frame ends. What dies with the parent is therefore the
  // tree as it stands when the request is carried out, not as it stood at the call.
  child->transform().SetParent(nullptr);
  w.log.Clear();
  w.Frame();
  w.Frame();
  EXPECT_FALSE(child->isBeingDestroyed());
  EXPECT_TRUE(rec->isActiveAndEnabled());
  // Two frames ran but only one pair of updates is expected, so the child sits out one of them,
  // without being disabled for it.
  EXPECT_EQ(w.log.Joined(), "c:Update c:LateUpdate");
}

TEST(LifecycleTest, ComponentsAddedToADyingObjectDieWithIt) {
  World w;
  GameObject* a = w.Object("A");
  GameObject* b = w.Object("B");
  // Adds a component to A while A itself is being torn down.
  w.Rec(a, "a")->onDestroy = [&w](Recorder& self) { w.Rec(&self.gameObject(), "own"); };
  // B is torn down after A, and adds to A when A's teardown is over.
  w.Rec(b, "b")->onDestroy = [&w, a](Recorder&) { w.Rec(a, "late"); };
  int components = w.scene().componentCount();
  w.scene().Destroy(a);
  w.scene().Destroy(b);
  w.Frame();
  // The recorders own and late are created during the teardown and have to be gone when it ends.
  // The count is exactly two lower only if they went along with a and b.
  EXPECT_EQ(w.scene().componentCount(), components - 2);
  w.Frame();  // nothing left that points at freed components
}

// ---- changes made from inside a frame --------------------------------------------------

struct InFrameCase {
  const char* name;
  // Runs from a's Update in the first frame; b exists on object B beforehand.
  std::function<void(World&, Recorder& a, Recorder& b)> change;
  // The log of the frame in which the change is made; expectedFrame2 is the log of the frame after
  // it, when the change has settled.
  const char* expectedFrame1;
  const char* expectedFrame2;
};

class InFrameChangeTest : public testing::TestWithParam<InFrameCase> {};

TEST_P(InFrameChangeTest, TakesEffectSafely) {
  World w;
  Recorder* a = w.Rec(w.Object("A"), "a");
  Recorder* b = w.Rec(w.Object("B"), "b");
  w.Frame();  // both started
  w.log.Clear();
  // The handler stays installed for both frames, so without this flag the second frame would make
  // the change again.
  bool done = false;
  a->onUpdate = [&](Recorder& self) {
    if (done) return;
    done = true;
    GetParam().change(w, self, *b);
  };
  w.Frame();
  EXPECT_EQ(w.log.Joined(), GetParam().expectedFrame1);
  w.log.Clear();
  w.Frame();
  EXPECT_EQ(w.log.Joined(), GetParam().expectedFrame2);
}

// Update order is a, then b. A component added during the pass wakes at once but has its Start and
// first updates in the next frame. A destroyed one loses its remaining updates at once, while its
// OnDisable and OnDestroy wait for the frame's end. One that is switched off gets its OnDisable on
// the spot.
const InFrameCase IN_FRAME_CASES[] = {
    {"AddComponentStartsNextFrame", [](World& w, Recorder& a, Recorder&) { w.Rec(&a.gameObject(), "n"); },
     "a:Update n:Awake n:OnEnable b:Update a:LateUpdate b:LateUpdate",
     "n:Start a:Update b:Update n:Update a:LateUpdate b:LateUpdate n:LateUpdate"},
    {"CreateObjectStartsNextFrame", [](World& w, Recorder&, Recorder&) { w.Rec(w.Object("N"), "n"); },
     "a:Update n:Awake n:OnEnable b:Update a:LateUpdate b:LateUpdate",
     "n:Start a:Update b:Update n:Update a:LateUpdate b:LateUpdate n:LateUpdate"},
    {"DestroyLaterComponentSkipsItsUpdate", [](World& w, Recorder&, Recorder& b) { w.scene().Destroy(&b); },
     "a:Update a:LateUpdate b:OnDisable b:OnDestroy", "a:Update a:LateUpdate"},
    {"DestroyOwnObject", [](World& w, Recorder& a, Recorder&) { w.scene().Destroy(&a.gameObject()); },
     "a:Update b:Update b:LateUpdate a:OnDisable a:OnDestroy", "b:Update b:LateUpdate"},
    {"SwitchOffLaterObject", [](World&, Recorder&, Recorder& b) { b.gameObject().SetActive(false); },
     "a:Update b:OnDisable a:LateUpdate", "a:Update a:LateUpdate"},
    // The pass goes on at the next place in update order, whatever switched meanwhile.
    {"SwitchLaterObjectOffAndOnKeepsItsUpdate",
     [](World&, Recorder&, Recorder& b) {
       // b leaves and returns before the pass reaches it, so it must find its old place and still
       // update in this frame.
       b.gameObject().SetActive(false);
       b.gameObject().SetActive(true);
     },
     "a:Update b:OnDisable b:OnEnable b:Update a:LateUpdate b:LateUpdate",
     "a:Update b:Update a:LateUpdate b:LateUpdate"},
    {"SwitchOwnObjectOffAndOnUpdatesOnce",
     [](World&, Recorder& a, Recorder&) {
       // a has had its Update by now, and coming back must not earn it another. It does get
       // LateUpdate, as that pass starts later and finds it live.
       a.gameObject().SetActive(false);
       a.gameObject().SetActive(true);
     },
     "a:Update a:OnDisable a:OnEnable b:Update a:LateUpdate b:LateUpdate",
     "a:Update b:Update a:LateUpdate b:LateUpdate"},
    {"AddThenDestroyInTheSameFrame",
     [](World& w, Recorder& a, Recorder&) { w.scene().Destroy(w.Rec(&a.gameObject(), "n")); },
     "a:Update n:Awake n:OnEnable b:Update a:LateUpdate b:LateUpdate n:OnDisable n:OnDestroy",
     "a:Update b:Update a:LateUpdate b:LateUpdate"},
    {"DestroyFromOnDestroyCascadesInTheSameFlush",
     [](World& w, Recorder& a, Recorder& b) {
       // This request is made while the frame's teardown is already running. The teardown has to
       // go on until no request is left, so b dies in the same frame, after its own updates, and
       // the second frame logs nothing.
       a.onDestroy = [&w, &b](Recorder&) { w.scene().Destroy(&b.gameObject()); };
       w.scene().Destroy(&a.gameObject());
     },
     "a:Update b:Update b:LateUpdate a:OnDisable a:OnDestroy b:OnDisable b:OnDestroy", ""},
};

INSTANTIATE_TEST_SUITE_P(Scene, InFrameChangeTest, testing::ValuesIn(IN_FRAME_CASES),
                         [](const testing::TestParamInfo<InFrameCase>& info) { return info.param.name; });

// From b's Update, a change to a, which is earlier in update order: the pass goes on with c,
// once, and b is not called again.
struct EarlierChangeCase {
  const char* name;
  std::function<void(GameObject& a)> change;
  const char* expectedUpdates;
};

class EarlierChangeTest : public testing::TestWithParam<EarlierChangeCase> {};

TEST_P(EarlierChangeTest, KeepsTheRestOfThePass) {
  World w;
  Recorder* a = w.Rec(w.Object("A"), "a");
  Recorder* b = w.Rec(w.Object("B"), "b");
  w.Rec(w.Object("C"), "c");  // after the change: still updated
  w.Frame();
  w.log.Clear();
  // Needs no flag to act only once, because a single frame runs after the handler is set.
  b->onUpdate = [&](Recorder&) { GetParam().change(a->gameObject()); };
  w.Frame();
  EXPECT_EQ(w.log.Joined(), GetParam().expectedUpdates);
}

// A pass that kept a plain index into a list of live components would skip c. With a, b, c and the
// pass at index 1, taking out a leaves b, c, and the next index, 2, is past the end.
const EarlierChangeCase EARLIER_CHANGE_CASES[] = {
    {"SwitchedOff", [](GameObject& a) { a.SetActive(false); },
     "a:Update b:Update a:OnDisable c:Update b:LateUpdate c:LateUpdate"},
    {"SwitchedOffAndOn",
     [](GameObject& a) {
       // a is back in time for LateUpdate and comes ahead of b there, but it gets no second
       // Update.
       a.SetActive(false);
       a.SetActive(true);
     },
     "a:Update b:Update a:OnDisable a:OnEnable c:Update a:LateUpdate b:LateUpdate c:LateUpdate"},
};

INSTANTIATE_TEST_SUITE_P(Scene, EarlierChangeTest, testing::ValuesIn(EARLIER_CHANGE_CASES),
                         [](const testing::TestParamInfo<EarlierChangeCase>& info) { return info.param.name; });

// Objects switched off and on again, alone or several, in a frame or across frames, come
// back at their place in update order, whatever order they come back in.
TEST(SceneUpdateOrder, ObjectsSwitchedBackOnUpdateInTheirOrder) {
  World w;
  std::vector<Recorder*> recs;
  for (const char* label : {"a", "b", "c", "d", "e", "f"}) {
    recs.push_back(w.Rec(w.Object(label), label));
    // Leaves one entry per recorder and frame, so the expected string is the update order itself.
    recs.back()->recordLateUpdates = false;
  }
  w.Frame();
  // b goes off alone and comes back after a frame has run without it.
  recs[1]->gameObject().SetActive(false);
  w.Frame();
  recs[1]->gameObject().SetActive(true);
  for (int off : {0, 2, 4}) recs[static_cast<std::size_t>(off)]->gameObject().SetActive(false);
  w.Frame();
  // Switched on in the reverse of their order. If returning objects were simply appended, the list
  // would be a c d e f b after b's return, d f b after the three went off, and d f b e c a at the
  // end.
  for (int on : {4, 2, 0}) recs[static_cast<std::size_t>(on)]->gameObject().SetActive(true);
  w.log.Clear();
  w.Frame();
  EXPECT_EQ(w.log.Joined(), "a:Update b:Update c:Update d:Update e:Update f:Update");
}

}  // namespace
