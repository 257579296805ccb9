#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "primitives/DynamicPoolItem.h"
#include "primitives/DynamicPoolSO.h"
#include "primitives/GameUtil.h"

namespace {

using driftline::DynamicPoolItem;
using driftline::DynamicPoolSO;
using driftline::DynamicPoolType;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

constexpr Vector3 PARKED{9999, 9999, 0};

struct Spark : engine::ComponentOf<Spark> {
  int colour = 0;
};

struct PoolWorld : testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.scene();
  DynamicPoolSO pools;
  GameObject* sparkTemplate = MakeTemplate("Spark");
  GameObject* left = MakeParent("Left", {-3, 1, 0});
  GameObject* right = MakeParent("Right", {4, -2, 0});
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};

  PoolWorld() {
    engine::Random::InitState(7);
    pools.ResetState();
  }
  GameObject* MakeTemplate(const char* name) {
    GameObject* t = scene.CreateGameObject(name);
    t->AddComponent<Spark>()->colour = 5;
    t->transform().SetLocalPosition({0.5f, 0.25f, 0});
    t->SetActive(false);  // templates wait switched off
    return t;
  }
  GameObject* MakeParent(const char* name, Vector3 at) {
    GameObject* p = scene.CreateGameObject(name);
    p->transform().SetPosition(at);
    return p;
  }
  GameObject* Get(int limit, GameObject* parent = nullptr) {
    return pools.GetObjectFromPool(*sparkTemplate, parent ? &parent->transform() : &left->transform(), limit);
  }
  const DynamicPoolType& Pool() const { return *pools.FindPool(*sparkTemplate); }
};

TEST_F(PoolWorld, HandsOutMarkedCopiesOfTheTemplateParkedAndSwitchedOn) {
  int objectsBefore = scene.objectCount();
  Spark* spark = pools.GetObjectFromPool(*sparkTemplate->GetComponent<Spark>(), &right->transform(), 10);

  ASSERT_NE(spark, nullptr);
  GameObject& copy = spark->gameObject();
  EXPECT_NE(&copy, sparkTemplate);
  EXPECT_EQ(scene.objectCount(), objectsBefore + 1);
  EXPECT_EQ(spark->colour, 5);
  EXPECT_EQ(copy.transform().parent(), &right->transform());
  EXPECT_EQ(copy.transform().position(), PARKED);
  EXPECT_TRUE(copy.activeSelf());
  EXPECT_TRUE(copy.activeInHierarchy());
  auto* item = copy.GetComponent<DynamicPoolItem>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->PoolId().size(), 16u);
  EXPECT_FALSE(sparkTemplate->activeSelf());
}

TEST_F(PoolWorld, NewCopyIsPlacedRelativeToTheParentAsTheTemplateIs) {
  // Parking overrides the position; scale and rotation show the local placement.
  sparkTemplate->transform().SetLocalScale({2, 2, 1});
  sparkTemplate->transform().SetLocalRotation(30);
  right->transform().SetLocalScale({3, 3, 1});
  DynamicPoolType type(*sparkTemplate, 3);
  GameObject* copy = type.GetFromPool(&right->transform());
  EXPECT_EQ(copy->transform().parent(), &right->transform());
  EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 1}));
  EXPECT_FLOAT_EQ(copy->transform().localRotation(), 30);
  EXPECT_EQ(copy->transform().position(), PARKED);
}

struct LimitCase {
  int limit;
  int effective;
};

class PoolLimitTest : public PoolWorld, public testing::WithParamInterface<LimitCase> {};

TEST_P(PoolLimitTest, MakesAtMostTheLimitThenTakesOverTheOldest) {
  const LimitCase& c = GetParam();
  std::vector<GameObject*> handed;
  for (int i = 0; i < c.effective; ++i) {
    handed.push_back(Get(c.limit));
    handed.back()->transform().SetPosition({static_cast<float>(i), 2, 0});  // the caller places it
  }
  int objects = scene.objectCount();

  GameObject* again = Get(c.limit, right);
  EXPECT_EQ(scene.objectCount(), objects);
  EXPECT_EQ(again, handed.front());
  EXPECT_EQ(again->transform().position(), PARKED);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform().parent(), &left->transform());  // stays where it was
  EXPECT_EQ(Pool().CountLimitation(), c.effective);
  ASSERT_EQ(Pool().InUsePool().size(), static_cast<std::size_t>(c.effective));
  EXPECT_EQ(Pool().InUsePool().back(), again);
  if (c.effective > 1) {
    EXPECT_EQ(Pool().InUsePool().front(), handed[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, PoolLimitTest,
                         testing::Values(LimitCase{-4, 1}, LimitCase{0, 1}, LimitCase{1, 1}, LimitCase{2, 2},
                                         LimitCase{5, 5}));

TEST_F(PoolWorld, ReturnedObjectsWaitParkedAndComeBackInReturnOrderUnderTheNewParent) {
  GameObject* first = Get(10);
  GameObject* second = Get(10);
  GameObject* third = Get(10);
  first->transform().SetPosition({1, 1, 0});
  second->transform().SetPosition({2, 2, 0});

  pools.ReturnObjectToPool(second);
  pools.ReturnObjectToPool(first->GetComponent<Spark>());  // by the component it was handed out as
  for (GameObject* idle : {first, second}) {
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_EQ(idle->transform().position(), PARKED);
  }
  EXPECT_EQ(Pool().InUsePool(), std::vector<GameObject*>{third});

  int objects = scene.objectCount();
  EXPECT_EQ(Get(10, right), second);
  EXPECT_EQ(Get(10, right), first);
  EXPECT_EQ(scene.objectCount(), objects);
  EXPECT_EQ(first->transform().parent(), &right->transform());
  EXPECT_EQ(first->transform().position(), PARKED);  // world placement kept while reattached
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(Pool().InUsePool(), (std::vector<GameObject*>{third, second, first}));
}

TEST_F(PoolWorld, ReturnAllGivesBackTheNewestFirst) {
  GameObject* first = Get(10);
  GameObject* second = Get(10);
  GameObject* third = Get(10);

  pools.ReturnAllObjectsToPool(*sparkTemplate->GetComponent<Spark>());
  EXPECT_TRUE(Pool().InUsePool().empty());
  EXPECT_EQ(Pool().IdleObjects(), (std::vector<GameObject*>{third, second, first}));
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(Get(10), third);
}

TEST_F(PoolWorld, OneTemplateOnePoolWhateverTheLimitOrComponentAsked) {
  struct Tail : engine::ComponentOf<Tail> {};
  sparkTemplate->AddComponent<Tail>();
  GameObject* byObject = Get(2);
  Tail* byTail = pools.GetObjectFromPool(*sparkTemplate->GetComponent<Tail>(), &left->transform(), 50);
  ASSERT_NE(byTail, nullptr);
  EXPECT_NE(&byTail->gameObject(), byObject);
  EXPECT_EQ(pools.PoolCount(), 1);
  EXPECT_EQ(Pool().CountLimitation(), 2);
  EXPECT_EQ(Get(50), byObject);  // the first limit holds: the oldest is taken over
  EXPECT_EQ(byObject->GetComponent<DynamicPoolItem>()->PoolId(),
            byTail->gameObject().GetComponent<DynamicPoolItem>()->PoolId());
  EXPECT_EQ(byObject->GetComponents<DynamicPoolItem>().size(), 1u);
}

// The answer is the copy's counterpart of the component asked for: its place on the object,
// whether it is asked by its own type or a base, and nothing when the copy has another there.
TEST_F(PoolWorld, AComponentAskedForAnswersWithTheCopysOwnInItsPlace) {
  struct Glow : engine::ComponentOf<Glow, Spark> {};
  sparkTemplate->AddComponent<Spark>()->colour = 6;
  sparkTemplate->AddComponent<Glow>()->colour = 7;
  const Spark& second = *static_cast<Spark*>(sparkTemplate->GetComponentAt(1));
  const Spark& glowAsSpark = *sparkTemplate->GetComponent<Glow>();

  Spark* copy = pools.GetObjectFromPool(second, &left->transform(), 10);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(&copy->gameObject(), sparkTemplate);
  EXPECT_EQ(copy, copy->gameObject().GetComponentAt(1));
  EXPECT_EQ(copy->colour, 6);
  Spark* glow = pools.GetObjectFromPool(glowAsSpark, &left->transform(), 10);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow, glow->gameObject().GetComponentAt(2));
  EXPECT_NE(dynamic_cast<Glow*>(glow), nullptr);

  // A copy made before the template changed has another kind in that place.
  pools.ReturnObjectToPool(glow);
  struct Tail : engine::ComponentOf<Tail> {};
  sparkTemplate->AddComponent<Tail>();
  EXPECT_EQ(pools.GetObjectFromPool(*sparkTemplate->GetComponent<Tail>(), &left->transform(), 10), nullptr);
}

TEST_F(PoolWorld, ObjectWithoutMarkerIsLoggedAndLeftAlone) {
  GameObject* stray = scene.CreateGameObject("Stray Rock");
  stray->transform().SetPosition({3, 3, 0});

  pools.ReturnObjectToPool(stray);
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log->entries()[0].message, "Not pool object, unable to return to pool: Stray Rock");
  EXPECT_TRUE(stray->activeSelf());
  EXPECT_EQ(stray->transform().position(), (Vector3{3, 3, 0}));
}

TEST_F(PoolWorld, SecondReturnOfAnIdleObjectIsIgnoredWithAWarning) {
  GameObject* spark = Get(10);
  pools.ReturnObjectToPool(spark);
  pools.ReturnObjectToPool(spark);

  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Warning);
  EXPECT_EQ(log->entries()[0].message, "Pooled object is already idle, not returned again: " + spark->name());
  EXPECT_EQ(Pool().IdleCount(), 1);
  // Handed out once only: the next request makes a new copy instead of sharing it.
  GameObject* a = Get(10);
  GameObject* b = Get(10);
  EXPECT_EQ(a, spark);
  EXPECT_NE(b, spark);
}

TEST_F(PoolWorld, ResetForgetsEveryPool) {
  GameObject* before = Get(10);
  std::string oldID = before->GetComponent<DynamicPoolItem>()->PoolId();

  pools.ResetState();
  pools.ReturnObjectToPool(before);
  pools.ReturnAllObjectsToPool(*sparkTemplate);
  EXPECT_TRUE(before->activeSelf());
  EXPECT_TRUE(log->entries().empty());
  EXPECT_EQ(pools.FindPool(*sparkTemplate), nullptr);

  GameObject* after = Get(10);
  EXPECT_NE(after, before);
  EXPECT_NE(after->GetComponent<DynamicPoolItem>()->PoolId(), oldID);
}

// Markers keep their pool for a quick return; one made by another registry is not this
// registry's to take, whichever pool it names.
TEST_F(PoolWorld, AnObjectOfAnotherRegistryIsLeftAloneByThisOne) {
  DynamicPoolSO other;
  other.random.Seed(99);  // ids of its own: the registries share no pool id
  other.ResetState();
  GameObject* foreign = other.GetObjectFromPool(*sparkTemplate, &left->transform(), 10);
  GameObject* own = Get(10);

  pools.ReturnObjectToPool(foreign);
  EXPECT_TRUE(foreign->activeSelf());
  EXPECT_EQ(other.FindPool(*sparkTemplate)->InUsePool().size(), 1u);
  EXPECT_EQ(Pool().IdleCount(), 0);

  other.ReturnObjectToPool(foreign);
  pools.ReturnObjectToPool(own);
  EXPECT_FALSE(foreign->activeSelf());
  EXPECT_EQ(other.FindPool(*sparkTemplate)->IdleCount(), 1);
  EXPECT_EQ(Pool().IdleCount(), 1);
  EXPECT_TRUE(log->entries().empty());
}

TEST_F(PoolWorld, CopyOfAPooledObjectGoesBackToItsOwnPool) {
  // A pooled object used as a template: its copies carry its marker and must be re-marked.
  GameObject* pooled = Get(10);
  GameObject* copy = pools.GetObjectFromPool(*pooled, &right->transform(), 10);
  EXPECT_EQ(pools.PoolCount(), 2);
  EXPECT_NE(copy->GetComponent<DynamicPoolItem>()->PoolId(), pooled->GetComponent<DynamicPoolItem>()->PoolId());
  pools.ReturnObjectToPool(copy);
  EXPECT_EQ(pools.FindPool(*pooled)->IdleCount(), 1);
  EXPECT_EQ(Pool().IdleCount(), 0);
}

TEST_F(PoolWorld, IdleQueueKeepsItsOrderAcrossGrowth) {
  // More returns than the queue's first buffer holds, with the head moved on first.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 20; ++i) objects.push_back(Get(20));
  for (int i = 0; i < 5; ++i) pools.ReturnObjectToPool(objects[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(20), objects[static_cast<std::size_t>(i)]);
  std::vector<GameObject*> expected = {objects[3], objects[4]};
  for (int i = 5; i < 20; ++i) {
    pools.ReturnObjectToPool(objects[static_cast<std::size_t>(i)]);
    expected.push_back(objects[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(Pool().IdleObjects(), expected);
}

}  // namespace

namespace {

// Pools made at load or in play must leave the game's sequence where it was: their ids come
// from the registry's own seeded generator.
TEST_F(PoolWorld, PoolIdsComeFromTheRegistrysOwnGeneratorAndLeaveTheGamesAlone) {
  GameObject* otherTemplate = MakeTemplate("Other");
  auto ids = [&](std::uint32_t seed) {
    DynamicPoolSO registry;
    registry.random.Seed(seed);
    std::vector<std::string> made;
    for (GameObject* t : {sparkTemplate, otherTemplate}) {
      made.push_back(registry.GetObjectFromPool(*t, &left->transform(), 3)->GetComponent<DynamicPoolItem>()->PoolId());
    }
    return made;
  };
  engine::Random::InitState(7);
  const std::vector<std::string> first = ids(42);
  const std::uint32_t gameDraw = engine::Random::NextUInt();
  engine::Random::InitState(7);
  EXPECT_EQ(engine::Random::NextUInt(), gameDraw);  // nothing drawn from the game's generator

  EXPECT_EQ(ids(42), first);
  EXPECT_NE(ids(43), first);
  EXPECT_NE(first[0], first[1]);
  for (const std::string& id : first) {
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of(driftline::GameUtil::CHARSET), std::string::npos) << id;
  }
}

}  // namespace

namespace {

// Shows what a copy went through: when it woke, where it stood when enabled, and its starts.
struct Probe : engine::ComponentOf<Probe> {
  int awakes = 0;
  int enables = 0;
  int starts = 0;
  Vector3 enabledAt;
  void Awake() override { ++awakes; }
  void OnEnable() override {
    ++enables;
    enabledAt = transform().position();
  }
  void Start() override { ++starts; }
};

struct FilledPoolWorld : PoolWorld {
  FilledPoolWorld() { sparkTemplate->AddComponent<Probe>(); }
  static const Probe& ProbeOf(const GameObject* obj) { return *obj->GetComponent<Probe>(); }
};

struct FillCase {
  int limit;
  int count;
  int made;
};

class PoolFillTest : public FilledPoolWorld, public testing::WithParamInterface<FillCase> {};

// A filled pool holds what was asked, never past its limit; its copies wait parked, off,
// marked and not yet woken, and requests up to the limit make no object.
TEST_P(PoolFillTest, MakesCopiesAheadUpToTheLimitAndRequestsMakeNoneAfter) {
  const FillCase& c = GetParam();
  const int objectsBefore = scene.objectCount();
  EXPECT_EQ(pools.FillPool(*sparkTemplate, &left->transform(), c.limit, c.count), c.made);
  engine.Frame(1.0 / 60);  // the holder the copies were made under goes
  EXPECT_EQ(scene.objectCount(), objectsBefore + c.made);
  EXPECT_EQ(pools.FillPool(*sparkTemplate, &left->transform(), c.limit, c.count), 0);
  EXPECT_EQ(Pool().SpareCount(), c.made);
  EXPECT_EQ(Pool().CountLimitation(), std::max(c.limit, 1));
  for (int i = 0; i < left->transform().childCount(); ++i) {
    const GameObject& spare = left->transform().GetChild(i)->gameObject();
    EXPECT_FALSE(spare.activeSelf());
    EXPECT_EQ(spare.transform().position(), PARKED);
    EXPECT_EQ(ProbeOf(&spare).awakes, 0);
    ASSERT_NE(spare.GetComponent<DynamicPoolItem>(), nullptr);
  }
  const int objectsFilled = scene.objectCount();
  for (int i = 0; i < c.made; ++i) Get(c.limit);
  EXPECT_EQ(scene.objectCount(), objectsFilled);
  EXPECT_EQ(Pool().SpareCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, PoolFillTest,
                         testing::Values(FillCase{10, 4, 4}, FillCase{3, 10, 3}, FillCase{0, 5, 1}, FillCase{5, 0, 0},
                                         FillCase{5, -2, 0}));

// A spare comes out as a new copy would: last child of the parent, woken and enabled where a
// new copy is (at the template's place when the template is on, else parked), started in the
// next frame, then parked and switched on.
TEST_F(FilledPoolWorld, ASpareIsHandedOutTheWayANewCopyIs) {
  sparkTemplate->transform().SetLocalScale({2, 2, 1});
  scene.CreateGameObject("Sibling", &right->transform());
  for (bool templateOn : {false, true}) {
    SCOPED_TRACE(templateOn ? "template on" : "template off");
    sparkTemplate->SetActive(templateOn);
    DynamicPoolSO making;
    DynamicPoolSO filled;
    filled.FillPool(*sparkTemplate, &left->transform(), 10, 3);
    std::vector<GameObject*> copies;
    for (DynamicPoolSO* registry : {&making, &filled}) {
      GameObject* copy = registry->GetObjectFromPool(*sparkTemplate, &right->transform(), 10);
      EXPECT_EQ(right->transform().GetChild(right->transform().childCount() - 1), &copy->transform());
      copies.push_back(copy);
    }
    const Vector3 wokenAt = templateOn ? Vector3{4.5f, -1.75f, 0} : PARKED;  // Right + the template's place
    const int templateAwakes = ProbeOf(sparkTemplate).awakes;  // counts copied with the fields
    const int templateEnables = ProbeOf(sparkTemplate).enables;
    for (const GameObject* copy : copies) {
      EXPECT_EQ(copy->transform().parent(), &right->transform());
      EXPECT_EQ(copy->transform().position(), PARKED);
      EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 1}));
      EXPECT_TRUE(copy->activeSelf());
      EXPECT_EQ(ProbeOf(copy).awakes, templateAwakes + 1);
      EXPECT_EQ(ProbeOf(copy).enables, templateEnables + 1);
      EXPECT_EQ(ProbeOf(copy).enabledAt, wokenAt);
      EXPECT_EQ(ProbeOf(copy).starts, 0);
    }
    engine.Frame(1.0 / 60);
    for (const GameObject* copy : copies) EXPECT_EQ(ProbeOf(copy).starts, 1);
  }
}

// A spare handed out under the parent it waited under still becomes its last child.
TEST_F(FilledPoolWorld, ASpareUnderItsOwnParentBecomesItsLastChild) {
  pools.FillPool(*sparkTemplate, &left->transform(), 10, 3);
  scene.CreateGameObject("Sibling", &left->transform());
  GameObject* spare = Get(10);
  EXPECT_EQ(left->transform().GetChild(left->transform().childCount() - 1), &spare->transform());
}

// Objects given back come out before the spares, as they would before new copies.
TEST_F(FilledPoolWorld, ReturnedObjectsComeOutBeforeTheSpares) {
  pools.FillPool(*sparkTemplate, &left->transform(), 10, 6);
  GameObject* first = Get(10);
  GameObject* second = Get(10);
  pools.ReturnObjectToPool(second);
  pools.ReturnObjectToPool(first);
  EXPECT_EQ(Get(10), second);
  EXPECT_EQ(Get(10), first);
  EXPECT_EQ(Pool().SpareCount(), 4);
  GameObject* third = Get(10);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(Pool().SpareCount(), 3);
}

// Filled to its limit, a pool's traffic (hand out, give back, take over the oldest) allocates
// nothing from the first request on.
TEST_F(FilledPoolWorld, AFilledPoolHandsOutAndTakesBackWithoutAllocating) {
  GameObject* otherTemplate = MakeTemplate("Other");
  otherTemplate->AddComponent<Probe>();
  auto round = [&](const GameObject& t) {
    for (int i = 0; i < 4; ++i) pools.ReturnObjectToPool(pools.GetObjectFromPool(t, &left->transform(), 8));
    for (int i = 0; i < 12; ++i) pools.GetObjectFromPool(t, &left->transform(), 8);  // the last four take over
    pools.ReturnAllObjectsToPool(t);
  };
  round(*otherTemplate);  // the scene's lists of live components grow to hold eight of them
  engine.Frame(1.0 / 60);
  pools.FillPool(*sparkTemplate, &left->transform(), 8, 8);

  const std::uint64_t before = engine::AllocationCount();
  for (int i = 0; i < 3; ++i) round(*sparkTemplate);
  EXPECT_EQ(engine::AllocationCount() - before, 0u);
}

}  // namespace
