/*
 * Checks what Scene::Instantiate produces: a copy of an object tree with fresh ids and copied
 * fields, whose references point into the copy where their target was copied too and stay put
 * otherwise. Several tests build a RigTemplate in a local Scene, instantiate its root or its Rig,
 * and compare the result with the pointers the template kept. Others cover the lifecycle calls a
 * copy receives, components that must be refused, and the uniqueness of ids. The component types
 * at the top supply the cases: plain values, pointers to remap, a derived type, and two that make
 * the copy throw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/CallLog.h"
#include "engine/scene/Scene.h"

namespace {

using engine::CloneMap;
using engine::ComponentOf;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using enginetest::CallLog;
using enginetest::Recorder;

// Holds values only, so copying its fields is enough and it needs no RemapReferences override.
struct Sprite : ComponentOf<Sprite> {
  std::string spriteName;
  int sortingOrder = 0;
  std::vector<int> frames;
};

// Points at parts of its own tree and at something outside it.
struct Rig : ComponentOf<Rig> {
  Sprite* body = nullptr;  // on a child of the rig
  GameObject* hand = nullptr;  // a child object
  Transform* tip = nullptr;  // a grandchild transform
  std::vector<Sprite*> parts;  // own tree
  Sprite* outside = nullptr;  // a scene singleton, shared by every copy
  const int* asset = nullptr;  // not a scene pointer at all

  // Each pointer that may lead into the copied tree has to be handed to the map; one left out
  // would go on pointing at the template. The outside sprite is handed over as well, because the
  // map is expected to leave a pointer alone when its target was not copied.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(body);
    map.Remap(hand);
    map.Remap(tip);
    map.Remap(parts);
    map.Remap(outside);
  }
};

struct Menu : ComponentOf<Menu> {
  std::string id;
};
// Names both itself and its base, so a copy is a whole MessageMenu and a lookup by Menu still
// finds it.
struct MessageMenu : ComponentOf<MessageMenu, Menu> {
  int buttons = 1;
};
// Forgot to name itself: a copy would be a sliced Menu.
struct SlicedMenu : Menu {
  int extra = 0;
};

// Not copyable at all, so it uses the plain base.
struct Handle : engine::Component {
  // A unique_ptr member deletes the implicit copy constructor, which is what makes this type
  // uncopyable.
  std::unique_ptr<int> resource = std::make_unique<int>(1);
};

// Builds Rig with the children Hand (which has the child Tip) and Body, next to a separate
// top-level Singleton. The struct owns nothing: its pointers are good only as long as the scene
// passed in.
struct RigTemplate {
  GameObject* root;
  GameObject* hand;
  GameObject* tip;
  Rig* rig;
  Sprite* body;
  Sprite* outside;

  explicit RigTemplate(Scene& scene) {
    // Static, so the address kept in rig->asset stays valid after the constructor returns.
    static const int ASSET = 7;
    outside = scene.CreateGameObject("Singleton")->AddComponent<Sprite>();
    root = scene.CreateGameObject("Rig");
    root->transform().SetLocalPosition({1, 2, 0});
    hand = scene.CreateGameObject("Hand", &root->transform());
    tip = scene.CreateGameObject("Tip", &hand->transform());
    GameObject* bodyObject = scene.CreateGameObject("Body", &root->transform());
    // Body is inactive and its sprite disabled so that the tests can see both flags carried over.
    // That is why they pass true when they search the children for the sprite.
    bodyObject->SetActive(false);
    body = bodyObject->AddComponent<Sprite>();
    body->spriteName = "alpaca_body";
    body->sortingOrder = 3;
    body->frames = {1, 2, 3};
    body->SetEnabled(false);
    rig = root->AddComponent<Rig>();
    rig->body = body;
    rig->hand = hand;
    rig->tip = &tip->transform();
    // One element inside the tree and one outside it, so the remapping has to decide for each
    // element and not for the vector as a whole.
    rig->parts = {body, outside};
    rig->outside = outside;
    rig->asset = &ASSET;
  }
};

TEST(InstantiateTest, CopiesTheTreeWithNewIdsAndCopiedFields) {
  Scene scene;
  RigTemplate t(scene);
  GameObject* copy = scene.Instantiate(*t.root);

  ASSERT_NE(copy, t.root);
  EXPECT_EQ(copy->name(), "Rig");
  ASSERT_EQ(copy->transform().childCount(), 2);
  EXPECT_EQ(copy->transform().GetChild(0)->gameObject().name(), "Hand");
  EXPECT_EQ(copy->transform().GetChild(1)->gameObject().name(), "Body");
  EXPECT_EQ(copy->transform().GetChild(0)->GetChild(0)->gameObject().name(), "Tip");

  auto* body = copy->GetComponentInChildren<Sprite>(true);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body, t.body);
  EXPECT_EQ(body->spriteName, "alpaca_body");
  EXPECT_EQ(body->sortingOrder, 3);
  EXPECT_EQ(body->frames, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(body->enabled());
  EXPECT_FALSE(body->gameObject().activeSelf());

  // The template's ids go into the set first. Each id of the copy must then insert as new, which
  // checks it against the template and against the copy's other ids in one step.
  std::set<int> ids;
  for (GameObject* o : {t.root, t.hand, t.tip, &t.body->gameObject()}) ids.insert(o->GetInstanceID());
  for (Rig* r : {t.rig}) ids.insert(r->GetInstanceID());
  ids.insert(t.body->GetInstanceID());
  std::vector<int> copyIds = {copy->GetInstanceID(), copy->transform().GetChild(0)->gameObject().GetInstanceID(),
                              body->gameObject().GetInstanceID(), body->GetInstanceID(),
                              copy->GetComponent<Rig>()->GetInstanceID()};
  for (int id : copyIds) EXPECT_TRUE(ids.insert(id).second) << "reused id " << id;
}

TEST(InstantiateTest, InternalReferencesFollowTheCopyOthersStay) {
  Scene scene;
  RigTemplate t(scene);
  GameObject* copy = scene.Instantiate(*t.root);
  Rig* rig = copy->GetComponent<Rig>();
  ASSERT_NE(rig, nullptr);

  // The expected targets are looked up through the copy's own transforms, so a pointer still aimed
  // at the template fails here.
  EXPECT_EQ(rig->body, copy->transform().Find("Body")->gameObject().GetComponent<Sprite>());
  EXPECT_EQ(rig->hand, &copy->transform().Find("Hand")->gameObject());
  EXPECT_EQ(rig->tip, copy->transform().Find("Hand")->Find("Tip"));
  ASSERT_EQ(rig->parts.size(), 2u);
  EXPECT_EQ(rig->parts[0], rig->body);
  EXPECT_EQ(rig->parts[1], t.outside);
  EXPECT_EQ(rig->outside, t.outside);
  EXPECT_EQ(rig->asset, t.rig->asset);
  // The template is untouched.
  EXPECT_EQ(t.rig->body, t.body);
}

TEST(InstantiateTest, CopyIsIndependentOfTheTemplate) {
  Scene scene;
  RigTemplate t(scene);
  GameObject* copy = scene.Instantiate(*t.root);
  auto* body = copy->GetComponentInChildren<Sprite>(true);
  // The changes are made to the copy and looked for in the template. Data shared between the two
  // would show there as a fourth frame, a new name, a moved root or a missing child.
  body->frames.push_back(4);
  body->spriteName = "changed";
  copy->transform().SetLocalPosition({9, 9, 0});
  copy->transform().GetChild(0)->SetParent(nullptr);

  EXPECT_EQ(t.body->frames.size(), 3u);
  EXPECT_EQ(t.body->spriteName, "alpaca_body");
  EXPECT_EQ(t.root->transform().localPosition(), (engine::Vector3{1, 2, 0}));
  EXPECT_EQ(t.root->transform().childCount(), 2);
}

TEST(InstantiateTest, CopyLandsUnderParentWithTheTemplatesLocalPlacement) {
  Scene scene;
  RigTemplate t(scene);
  Transform& holder = scene.CreateGameObject("Holder")->transform();
  holder.SetLocalPosition({100, 0, 0});
  // Takes index 0 under the holder, so the copy is expected at index 1.
  scene.CreateGameObject("Existing", &holder);

  // Given a component, Instantiate copies the object it sits on and returns the matching component
  // of the copy.
  Rig* rig = scene.Instantiate(*t.rig, &holder);
  ASSERT_NE(rig, nullptr);
  EXPECT_NE(rig, t.rig);
  EXPECT_EQ(rig->transform().parent(), &holder);
  EXPECT_EQ(rig->transform().GetSiblingIndex(), 1);
  // The local position is kept and not the world one: (1, 2, 0) under a holder at (100, 0, 0)
  // gives (101, 2, 0) in the world.
  EXPECT_EQ(rig->transform().localPosition(), (engine::Vector3{1, 2, 0}));
  EXPECT_EQ(rig->transform().position(), (engine::Vector3{101, 2, 0}));
}

TEST(InstantiateTest, CopyOfActiveTemplateWakesCopyOfInactiveSleeps) {
  CallLog log;  // outlives the scene, whose teardown still logs
  Scene scene;
  GameObject* active = scene.CreateGameObject("Active");
  active->AddComponent<Recorder>(&log, "template");
  GameObject* parked = scene.CreateGameObject("Parked");
  parked->AddComponent<Recorder>(&log, "parked");
  parked->SetActive(false);
  log.Clear();

  GameObject* awake = scene.Instantiate(*active);
  // The copy has already woken inside Instantiate, so this label comes too late for the two calls
  // checked next.
  awake->GetComponent<Recorder>()->label = "copy";
  EXPECT_EQ(log.Joined(), "template:Awake template:OnEnable");  // the copy ran under the copied label
  log.Clear();

  GameObject* asleep = scene.Instantiate(*parked);
  EXPECT_EQ(log.Joined(), "");
  EXPECT_FALSE(asleep->activeSelf());
  // An inactive copy has run nothing yet, so here the new label is in place before Awake.
  asleep->GetComponent<Recorder>()->label = "copy";
  asleep->SetActive(true);
  EXPECT_EQ(log.Joined(), "copy:Awake copy:OnEnable");
}

TEST(InstantiateTest, DerivedComponentNamingItsBaseCopiesWhole) {
  Scene scene;
  GameObject* source = scene.CreateGameObject("Dialog");
  auto* menu = source->AddComponent<MessageMenu>();
  menu->id = "message";
  menu->buttons = 2;
  auto* copy = scene.Instantiate(*menu);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id, "message");
  EXPECT_EQ(copy->buttons, 2);
  // The lookup by base type has to return the very same component.
  EXPECT_EQ(copy->gameObject().GetComponent<Menu>(), copy);
}

// The component that can't be copied sits two levels down, below a Sprite that can. A copy
// abandoned halfway would leave extra objects, components or roots behind, and the three counts
// would show it.
TEST(InstantiateTest, UncopyableComponentThrowsAndLeavesTheSceneAsItWas) {
  for (bool sliced : {false, true}) {
    Scene scene;
    GameObject* source = scene.CreateGameObject("Source");
    scene.CreateGameObject("Child", &source->transform())->AddComponent<Sprite>();
    GameObject* grandchild = scene.CreateGameObject("Grandchild",
                                                    &source->GetComponentInChildren<Sprite>()->transform());
    if (sliced) {
      grandchild->AddComponent<SlicedMenu>();
    } else {
      grandchild->AddComponent<Handle>();
    }
    int objects = scene.objectCount();
    int components = scene.componentCount();
    int roots = scene.rootCount();
    EXPECT_THROW(scene.Instantiate(*source), std::logic_error) << "sliced=" << sliced;
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(scene.componentCount(), components);
    EXPECT_EQ(scene.rootCount(), roots);
  }
}

// One set takes object ids from one scene and component ids from the other, so a counter kept per
// scene or per kind could repeat a number and fail the insert.
TEST(InstantiateTest, EveryInstanceIdIsDistinctAcrossScenes) {
  Scene one;
  Scene two;
  std::set<int> ids;
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(ids.insert(one.CreateGameObject("a")->GetInstanceID()).second);
    EXPECT_TRUE(ids.insert(two.CreateGameObject("b")->AddComponent<Sprite>()->GetInstanceID()).second);
  }
}

}  // namespace
