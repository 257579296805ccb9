/*
 * Checks the transform tree: the order of siblings, reparenting with world or local placement
 * kept, conversion between local and world space, and the stamp that shows whether something
 * placing an object was changed. Each test builds its own scene and compares the results with
 * values worked out by hand from position, rotation in degrees and scale. Moves that are refused
 * must return false and leave the tree as it was. Tables drive the sibling, reparenting and stamp
 * tests, with one test body for each table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vector3;

// Compares with a tolerance, because rotating and scaling in floating point need not give exact
// results, even for 90°.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Joins the names without a separator, so with one-letter names the result reads as the sibling
// order, such as "abcd".
std::string ChildNames(const Transform& parent) {
  std::string names;
  for (int i = 0; i < parent.childCount(); ++i) names += parent.GetChild(i)->gameObject().name();
  return names;
}

struct SiblingCase {
  const char* name;
  std::function<void(Transform& parent)> move;  // parent has children a b c d
  const char* expected;
};

class SiblingOrderTest : public testing::TestWithParam<SiblingCase> {};

TEST_P(SiblingOrderTest, Reorders) {
  Scene scene;
  GameObject* parent = scene.CreateGameObject("P");
  for (const char* n : {"a", "b", "c", "d"}) scene.CreateGameObject(n, &parent->transform());
  GetParam().move(parent->transform());
  EXPECT_EQ(ChildNames(parent->transform()), GetParam().expected);
  // Each child's own index has to agree with its place in the list. A reorder that moved the
  // entries but left old indices behind would pass the name check and fail here.
  for (int i = 0; i < parent->transform().childCount(); ++i) {
    EXPECT_EQ(parent->transform().GetChild(i)->GetSiblingIndex(), i);
  }
}

// The name has to be that of an existing child, as the result of Find is dereferenced directly.
Transform& Child(Transform& p, const char* name) { return *p.Find(name); }

// An index means the place the child has after the move. For a and index 2, abcd without a is bcd,
// and putting a in at 2 gives bcad. An index past the end counts as the last place and a negative
// one as the first.
const SiblingCase SIBLING_CASES[] = {
    {"CreationOrder", [](Transform&) {}, "abcd"},
    {"FirstToLast", [](Transform& p) { Child(p, "a").SetAsLastSibling(); }, "bcda"},
    {"LastToFirst", [](Transform& p) { Child(p, "d").SetAsFirstSibling(); }, "dabc"},
    {"LastAlreadyLast", [](Transform& p) { Child(p, "d").SetAsLastSibling(); }, "abcd"},
    {"ForwardByIndex", [](Transform& p) { Child(p, "a").SetSiblingIndex(2); }, "bcad"},
    {"BackwardByIndex", [](Transform& p) { Child(p, "d").SetSiblingIndex(1); }, "adbc"},
    {"IndexPastEndClamps", [](Transform& p) { Child(p, "b").SetSiblingIndex(99); }, "acdb"},
    {"NegativeIndexClamps", [](Transform& p) { Child(p, "c").SetSiblingIndex(-5); }, "cabd"},
    {"ReparentedChildGoesLast",
     [](Transform& p) {
       // Taking b out leaves acd, and moving c to the front then gives cad.
       Child(p, "b").SetParent(nullptr);
       p.Find("c")->SetAsFirstSibling();
     },
     "cad"},
};

INSTANTIATE_TEST_SUITE_P(Transform, SiblingOrderTest, testing::ValuesIn(SIBLING_CASES),
                         [](const testing::TestParamInfo<SiblingCase>& info) { return info.param.name; });

TEST(TransformTest, TopLevelObjectsKeepSiblingOrderToo) {
  Scene scene;
  GameObject* a = scene.CreateGameObject("a");
  scene.CreateGameObject("b");
  // Top-level objects are ordered in the scene's root list just as children are under a parent, so
  // a, b becomes b, a.
  a->transform().SetAsLastSibling();
  ASSERT_EQ(scene.rootCount(), 2);
  EXPECT_EQ(scene.roots()[0]->gameObject().name(), "b");
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

TEST(TransformTest, ChildOutOfRangeIsNull) {
  Scene scene;
  Transform& t = scene.CreateGameObject("a")->transform();
  // The object has no children, so even index 0 is out of range.
  EXPECT_EQ(t.GetChild(0), nullptr);
  EXPECT_EQ(t.GetChild(-1), nullptr);
}

// Parent P at (10, 20, 1), scaled (2, 2, 1), rotated 90°; the child starts on top level
// at world (12, 20, 0).
struct ReparentCase {
  const char* name;
  // With true the world placement is kept and the local one is worked out anew. With false the
  // local numbers are kept and the object jumps in the world.
  bool worldPositionStays;
  Vector3 expectedWorld;
  Vector3 expectedLocal;
};

class SetParentTest : public testing::TestWithParam<ReparentCase> {};

TEST_P(SetParentTest, KeepsWorldOrLocalPlacement) {
  Scene scene;
  Transform& parent = scene.CreateGameObject("P")->transform();
  // The parent gets its full placement before the child is attached, so the conversion has to
  // happen in SetParent itself.
  parent.SetLocalPosition({10, 20, 1});
  parent.SetLocalScale({2, 2, 1});
  parent.SetLocalRotation(90);
  Transform& child = scene.CreateGameObject("C")->transform();
  child.SetPosition({12, 20, 0});

  ASSERT_TRUE(child.SetParent(&parent, GetParam().worldPositionStays));
  ExpectNear(child.position(), GetParam().expectedWorld);
  ExpectNear(child.localPosition(), GetParam().expectedLocal);
}

const ReparentCase REPARENT_CASES[] = {
    // (12,20,0) - (10,20,1) = (2,0,-1); unrotate 90° -> (0,-2,-1); unscale -> (0,-1,-1)
    {"WorldPositionStays", true, {12, 20, 0}, {0, -1, -1}},
    // local (12,20,0) scaled (24,40,0), rotated 90° (-40,24,0), moved (-30,44,1)
    {"LocalPositionStays", false, {-30, 44, 1}, {12, 20, 0}},
};

INSTANTIATE_TEST_SUITE_P(Transform, SetParentTest, testing::ValuesIn(REPARENT_CASES),
                         [](const testing::TestParamInfo<ReparentCase>& info) { return info.param.name; });

TEST(TransformTest, WorldPositionStaysAlsoKeepsWorldScaleAndRotation) {
  Scene scene;
  Transform& parent = scene.CreateGameObject("P")->transform();
  parent.SetLocalScale({2, 4, 1});
  parent.SetLocalRotation(30);
  Transform& child = scene.CreateGameObject("C")->transform();
  child.SetLocalScale({1, 1, 1});
  child.SetLocalRotation(10);
  // Called without the second argument, SetParent keeps the world placement.
  child.SetParent(&parent);
  ExpectNear(child.lossyScale(), {1, 1, 1});
  // The parent's scale is divided out, 1 / 2 = 0.5 and 1 / 4 = 0.25, and its rotation is taken
  // off, 10 - 30 = -20.
  ExpectNear(child.localScale(), {0.5f, 0.25f, 1});
  EXPECT_NEAR(child.rotation(), 10, 1e-4);
  EXPECT_NEAR(child.localRotation(), -20, 1e-4);

  // Detaching converts the other way: 0.5 * 2 = 1 and 0.25 * 4 = 1.
  child.SetParent(nullptr);
  ExpectNear(child.localScale(), {1, 1, 1});
}

TEST(TransformTest, WorldPositionFollowsMovingAncestors) {
  Scene scene;
  Transform& a = scene.CreateGameObject("A")->transform();
  Transform& b = scene.CreateGameObject("B", &a)->transform();
  Transform& c = scene.CreateGameObject("C", &b)->transform();
  b.SetLocalPosition({1, 0, 0});
  c.SetLocalPosition({0, 1, 0});
  a.SetLocalPosition({5, 5, 0});
  // The offsets add up along the chain: (5, 5, 0) + (1, 0, 0) + (0, 1, 0). The topmost object was
  // moved last, after its descendants had been placed.
  ExpectNear(c.position(), {6, 6, 0});
  c.SetPosition({0, 0, 0});
  // B stands at (6, 5, 0) in the world, so reaching the world origin takes a local position of
  // (-6, -5, 0).
  ExpectNear(c.localPosition(), {-6, -5, 0});
  // The two conversions are inverses, so the point has to come back unchanged wherever c stands.
  ExpectNear(c.InverseTransformPoint(c.TransformPoint({3, -2, 1})), {3, -2, 1});
}

TEST(TransformTest, ParentingIntoOwnSubtreeIsRefused) {
  auto log = std::make_shared<engine::CaptureLogSink>();
  // Captures log output while it is in scope, so the warning for the refused move can be checked
  // at the end.
  engine::ScopedLogSink capture(log);
  Scene scene;
  Transform& a = scene.CreateGameObject("A")->transform();
  Transform& b = scene.CreateGameObject("B", &a)->transform();
  EXPECT_FALSE(a.SetParent(&b));
  // An object counts as part of its own subtree, so it can't be its own parent either.
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.childCount(), 1);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Cannot parent 'A' under 'B'"));
}

TEST(TransformTest, ParentingAcrossScenesIsRefused) {
  Scene one;
  Scene two;
  Transform& a = one.CreateGameObject("A")->transform();
  Transform& b = two.CreateGameObject("B")->transform();
  EXPECT_FALSE(a.SetParent(&b));
  // Neither scene may change: b gains no child, and a is still the single root of its own scene.
  EXPECT_EQ(b.childCount(), 0);
  EXPECT_EQ(one.rootCount(), 1);
}

TEST(TransformTest, ZeroScaleParentDoesNotPoisonChildPlacement) {
  Scene scene;
  Transform& parent = scene.CreateGameObject("P")->transform();
  parent.SetLocalScale({0, 1, 1});
  Transform& child = scene.CreateGameObject("C")->transform();
  child.SetPosition({3, 4, 0});
  // Keeping the world position means dividing by the parent's scale, which is 0 in x. A plain 3 /
  // 0 would store an infinity in the child's local position.
  child.SetParent(&parent);
  Vector3 local = child.localPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
  // Only y can be checked: with x scaled by 0, no local x brings the child back to world x = 3.
  EXPECT_NEAR(child.position().y, 4, 1e-4);
}

struct StampCase {
  const char* name;
  std::function<void(Transform& grandparent, Transform& parent, Transform& other)> change;
  // Not quite the same as whether the child moves: setting the parent to the position it already
  // has is expected to change the stamp too.
  bool moves;  // the watched child's stamp changes
};

class PlacementStampTest : public testing::TestWithParam<StampCase> {};

// A child of a parent of a grandparent is watched; "other" is a top-level object.
TEST_P(PlacementStampTest, ChangesWithEverythingThatPlacesTheObject) {
  Scene scene;
  Transform& grandparent = scene.CreateGameObject("G")->transform();
  Transform& parent = scene.CreateGameObject("P")->transform();
  Transform& child = scene.CreateGameObject("C")->transform();
  Transform& other = scene.CreateGameObject("O")->transform();
  parent.SetParent(&grandparent);
  child.SetParent(&parent);
  // Kept by value, so it still holds the first reading after the change.
  const Transform::PlacementStamp before = child.placementStamp();
  // Asking for the stamp must not alter it, or the comparison after the change would prove
  // nothing.
  EXPECT_EQ(child.placementStamp(), before) << "asking twice";
  GetParam().change(grandparent, parent, other);
  EXPECT_EQ(child.placementStamp() != before, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PlacementStampTest,
    testing::Values(StampCase{"Nothing", [](Transform&, Transform&, Transform&) {}, false},
                    StampCase{"ReadingThePlacement",
                              [](Transform& g, Transform& p, Transform&) {
                                (void)g.position();
                                (void)p.lossyScale();
                              },
                              false},
                    StampCase{"AnotherObjectMoves",
                              [](Transform&, Transform&, Transform& o) {
                                // The object shares the scene with the watched child but is not
                                // among its ancestors, so its move must leave the stamp alone.
                                o.SetPosition({1, 0, 0});
                              },
                              false},
                    StampCase{"GrandparentMoves",
                              [](Transform& g, Transform&, Transform&) {
                                // The child and its parent are not touched; a change two levels up
                                // still has to reach the child's stamp.
                                g.SetLocalPosition({0, 1, 0});
                              },
                              true},
                    StampCase{"GrandparentScales",
                              [](Transform& g, Transform&, Transform&) {
                                g.SetLocalScale({2, 2, 1});
                              },
                              true},
                    StampCase{"ParentTurns", [](Transform&, Transform& p, Transform&) { p.SetRotation(30); }, true},
                    StampCase{"ParentSetToWhereItIs",
                              [](Transform&, Transform& p, Transform&) { p.SetLocalPosition(p.localPosition()); },
                              true},
                    // The same counts again along another chain: the tree's version tells them apart.
                    StampCase{"ParentMovedUnderAnother",
                              [](Transform& g, Transform& p, Transform& o) {
                                // With false, the parent's local numbers stay as they were, so the
                                // stamp has to notice the new ancestor and not a new value in the
                                // parent.
                                p.SetParent(&o, false);
                                g.SetLocalPosition({5, 0, 0});
                                o.SetLocalPosition({5, 0, 0});
                              },
                              true}),
    [](const testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

}  // namespace
