/*
 * Checks how sprites are measured, chosen and ordered for drawing, without drawing anything. A
 * sprite's pixel size, pivot and the object's transform give a world rectangle; a library maps
 * category and label to a sprite, and a resolver puts that sprite on a renderer. The draw list
 * then gathers visible renderers and particles from a scene. Sprites are passed about by address,
 * so the checks compare pointers to tell which one is in use.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDrawList.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Sprite;
using engine::SpriteLibrary;
using engine::SpriteRenderer;
using engine::SpriteResolver;
using engine::Vector2;
using engine::Vector3;

// Compares each axis within a small tolerance, since scaling and turning in floating point need
// not give exact values.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

struct PlacementCase {
  const char* name;
  Vector2 pivot;
  Vector3 scale;
  float rotation;
  bool flipX;
  Vector2 expectedCenter;  // the object sits at (10, 0); the sprite is 2 x 1 units
  Vector2 expectedSize;
  bool expectedDrawnFlipX;
};

class SpritePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(SpritePlacementTest, PivotScaleRotationAndFlipPlaceTheRectangle) {
  const PlacementCase& c = GetParam();
  Engine engine;
  // 320 by 160 pixels at 160 pixels per unit give the 2 by 1 units that the cases count on.
  Sprite sprite("rod", "rod.svg", {320, 160}, 160, c.pivot);
  GameObject* object = engine.scene().CreateGameObject("Rod");
  object->transform().SetPosition({10, 0, 0});
  object->transform().SetLocalScale(c.scale);
  object->transform().SetLocalRotation(c.rotation);
  auto* renderer = object->AddComponent<SpriteRenderer>(&sprite);
  renderer->flipX = c.flipX;
  ExpectNear(renderer->worldCenter(), c.expectedCenter);
  // The size is measured along the sprite's own axes: turned by 90 degrees it is still 2 by 1, and
  // a negative scale leaves it positive.
  ExpectNear(renderer->worldSize(), c.expectedSize);
  EXPECT_EQ(renderer->drawnFlipX(), c.expectedDrawnFlipX);
}

// With a left edge pivot the centre lies 1 unit from the object, so it shows each effect: x = 11
// plain, 12 when doubled, 9 when mirrored, and (10, 1) after a quarter turn. Two mirrorings
// cancel, which brings back 11 and an unflipped drawing.
const PlacementCase PLACEMENT_CASES[] = {
    {"CentrePivot", {0.5f, 0.5f}, {1, 1, 1}, 0, false, {10, 0}, {2, 1}, false},
    {"LeftEdgePivot", {0, 0.5f}, {1, 1, 1}, 0, false, {11, 0}, {2, 1}, false},
    {"LeftEdgeDoubled", {0, 0.5f}, {2, 2, 1}, 0, false, {12, 0}, {4, 2}, false},
    {"LeftEdgeTurnedUp", {0, 0.5f}, {1, 1, 1}, 90, false, {10, 1}, {2, 1}, false},
    {"FlipMirrorsAboutPivot", {0, 0.5f}, {1, 1, 1}, 0, true, {9, 0}, {2, 1}, true},
    {"NegativeScaleMirrors", {0, 0.5f}, {-1, 1, 1}, 0, false, {9, 0}, {2, 1}, true},
    {"FlipAndNegativeScaleCancel", {0, 0.5f}, {-1, 1, 1}, 0, true, {11, 0}, {2, 1}, false},
};
INSTANTIATE_TEST_SUITE_P(Sprite, SpritePlacementTest, testing::ValuesIn(PLACEMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteTest, PivotFromImagePixelsCountsFromTheTopLeft) {
  // The rod's handle, at (20, 36) of a 320 x 64 image.
  ExpectNear(Sprite::PivotFromImagePixels({320, 64}, {20, 36}), {0.0625f, 0.4375f});
  // A zero width leaves nothing to divide by, and the whole pivot falls back to the centre,
  // including y, whose height was usable. In the case above, x is 20 / 320 and y is 1 - 36 / 64,
  // because pivots count upwards.
  ExpectNear(Sprite::PivotFromImagePixels({0, 64}, {20, 36}), {0.5f, 0.5f});
}

TEST(SpriteTest, ReadsThePixelSizeOfOurArtAndRejectsOtherFiles) {
  auto alpaca = Sprite::ReadImageSize(std::string(engine::PackagedAssetsFolder()) + "/sprites/alpaca_idle.svg");
  // Stops the test here on failure, because the next line reads the optional's value.
  ASSERT_TRUE(alpaca.has_value());
  EXPECT_EQ(*alpaca, Vector2(256, 256));

  testsupport::TempDir dir;
  auto write = [&](const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps the line endings as written.
    std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    return dir.Path() / name;
  };
  // The length is given explicitly because the data contains zero bytes, which would otherwise end
  // the string. The last eight bytes are width and height, high byte first: 0x0140 is 320 and 0x40
  // is 64.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x40\0\0\0\x40", 24);
  EXPECT_EQ(Sprite::ReadImageSize(write("a.png", png)), Vector2(320, 64));
  // Either quote style is accepted, and a px suffix is the same as no unit.
  EXPECT_EQ(Sprite::ReadImageSize(write("px.svg", "<svg xmlns='x' width='12px' height=\"8\">")), Vector2(12, 8));
  // Twenty bytes end just before the height, so the size is refused rather than half read.
  EXPECT_FALSE(Sprite::ReadImageSize(write("short.png", png.substr(0, 20))).has_value());
  EXPECT_FALSE(Sprite::ReadImageSize(write("percent.svg", "<svg width=\"100%\" height=\"10\">")).has_value());
  // Neither the viewBox nor the width of an inner element may stand in for a missing size on the
  // svg element itself.
  EXPECT_FALSE(
      Sprite::ReadImageSize(write("nosize.svg", "<svg viewBox=\"0 0 4 4\"><rect width=\"4\"/></svg>")).has_value());
  EXPECT_FALSE(Sprite::ReadImageSize(dir.Path() / "missing.svg").has_value());
}

class SpriteResolverTest : public testing::Test {
 protected:
  Engine engine;
  Sprite plainHead{"head_plain", "followers/a.svg", {64, 64}};
  Sprite pandaHead{"head_panda", "followers/b.svg", {64, 64}};
  Sprite pandaTail{"tail_panda", "followers/c.svg", {64, 64}};
  // Holds Plain and Panda for Head but only Panda for Tail; the names used in the failing lookups
  // are in neither.
  SpriteLibrary library;

  void SetUp() override {
    library.AddEntry("Head", "Plain", &plainHead);
    library.AddEntry("Head", "Panda", &pandaHead);
    library.AddEntry("Tail", "Panda", &pandaTail);
  }
};

TEST_F(SpriteResolverTest, SwapShowsTheNewSpriteAtOnceEvenWhileSwitchedOff) {
  GameObject* head = engine.scene().CreateGameObject("Head");
  auto* renderer = head->AddComponent<SpriteRenderer>();
  // No renderer is named, so the resolver works on the one that sits on its own object.
  auto* resolver = head->AddComponent<SpriteResolver>(&library, "Head", "Plain");
  EXPECT_EQ(renderer->sprite, &plainHead) << "a resolver shows its pair when it is enabled";

  head->SetActive(false);
  // The object is off and no frame runs, so the call itself has to change the renderer instead of
  // leaving it to a later update.
  EXPECT_TRUE(resolver->SetCategoryAndLabel(resolver->GetCategory(), "Panda"));
  EXPECT_EQ(renderer->sprite, &pandaHead);
  EXPECT_EQ(resolver->GetLabel(), "Panda");
}

TEST_F(SpriteResolverTest, UnknownPairKeepsTheSpriteItHad) {
  GameObject* head = engine.scene().CreateGameObject("Head");
  auto* renderer = head->AddComponent<SpriteRenderer>(&pandaHead);
  auto* resolver = head->AddComponent<SpriteResolver>();
  resolver->spriteLibrary = &library;
  // An unknown label, an unknown category and, further down, no library at all each return false
  // and leave the old sprite in place.
  EXPECT_FALSE(resolver->SetCategoryAndLabel("Head", "Zebra"));
  EXPECT_FALSE(resolver->SetCategoryAndLabel("Wings", "Panda"));
  EXPECT_EQ(renderer->sprite, &pandaHead);
  resolver->spriteLibrary = nullptr;
  EXPECT_FALSE(resolver->SetCategoryAndLabel("Head", "Plain"));
  EXPECT_EQ(renderer->sprite, &pandaHead);
}

TEST_F(SpriteResolverTest, ResolverOfACopyDressesTheCopy) {
  GameObject* follower = engine.scene().CreateGameObject("Follower");
  GameObject* tail = engine.scene().CreateGameObject("Tail", &follower->transform());
  auto* tailRenderer = tail->AddComponent<SpriteRenderer>();
  // The renderer sits on the follower's child; the resolver names it explicitly.
  auto* resolver = follower->AddComponent<SpriteResolver>(&library, "Tail", "Panda");
  resolver->spriteRenderer = tailRenderer;

  // The copied resolver must refer to the copied tail's renderer; if the reference were copied as
  // it stands, it would still dress the original.
  GameObject* copy = engine.scene().Instantiate(*follower);
  auto* copyRenderer = copy->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>();
  // Both are cleared first, so a sprite copied along with the renderer cannot pass for one set by
  // the resolver.
  tailRenderer->sprite = nullptr;
  copyRenderer->sprite = nullptr;
  copy->GetComponent<SpriteResolver>()->ResolveSpriteToSpriteRenderer();
  EXPECT_EQ(copyRenderer->sprite, &pandaTail);
  EXPECT_EQ(tailRenderer->sprite, nullptr);
}

TEST(SpriteLibraryTest, ListsAndReplacesEntries) {
  Sprite a("a", "a.svg", {1, 1});
  Sprite b("b", "b.svg", {1, 1});
  SpriteLibrary library;
  library.AddEntry("Body", "Fox", &a);
  library.AddEntry("Body", "Fox", &b);
  library.AddEntry("Arm", "Fox", &a);
  EXPECT_EQ(library.GetSprite("Body", "Fox"), &b);
  // Names come back sorted, not in the order added: Arm went in last but is listed first.
  EXPECT_EQ(library.GetCategoryNames(), (std::vector<std::string>{"Arm", "Body"}));
  EXPECT_EQ(library.GetLabelNames("Body"), (std::vector<std::string>{"Fox"}));
  // Fox was the only label under Arm, so removing it removes the category too.
  library.RemoveEntry("Arm", "Fox");
  EXPECT_FALSE(library.HasCategory("Arm"));
  EXPECT_EQ(library.GetSprite("body", "Fox"), nullptr) << "names are exact";
}

TEST(SpriteDrawListTest, DrawsVisibleSpritesAndParticlesBySortingOrderThenSceneOrder) {
  Engine engine;
  engine::Scene& scene = engine.scene();
  // With the default pixels per unit this comes out as 1 by 1 unit, the size expected below.
  Sprite sprite("s", "s.svg", {160, 160});
  auto add = [&](const char* name, int order, engine::Transform* parent = nullptr) {
    auto* r = scene.CreateGameObject(name, parent)->AddComponent<SpriteRenderer>(&sprite, order);
    return r;
  };
  SpriteRenderer* background = add("Background", -10);
  SpriteRenderer* boat = add("Boat", 0);
  SpriteRenderer* alpaca = add("Alpaca", 0, &boat->transform());
  SpriteRenderer* hidden = add("Hidden", 0);
  // Three ways of being invisible are covered: a disabled renderer, a colour with zero alpha, and
  // an inactive object. None may leave an entry in the list.
  hidden->SetEnabled(false);
  SpriteRenderer* clear = add("Clear", 0);
  clear->color.a = 0;
  SpriteRenderer* front = add("Front", 5);
  front->transform().SetPosition({1, 2, 0});
  add("Off", 0)->gameObject().SetActive(false);
  auto* splash = scene.CreateGameObject("Splash")->AddComponent<engine::ParticleSystem>();
  // With automatic play off and no speed, the only particles are the two emitted by hand, and they
  // stay where they start.
  splash->playOnAwake = false;
  splash->sortingOrder = 1;
  splash->startSpeed = 0;
  splash->Emit(2);
  (void)background;
  alpaca->transform().SetLocalScale({2, 2, 1});  // tells the alpaca's rectangle from the boat's

  std::vector<engine::SpriteDraw> draws;
  engine::CollectSpriteDraws(scene, draws);
  std::vector<int> orders;
  for (const auto& d : draws) orders.push_back(d.sortingOrder);
  // Background, boat, alpaca, two particles, front. The splash was created after the front sprite
  // but comes before it, so sorting order outranks scene order.
  EXPECT_EQ(orders, (std::vector<int>{-10, 0, 0, 1, 1, 5}));
  ExpectNear(draws[1].size, {1, 1});
  ExpectNear(draws[2].size, {2, 2});  // the boat before the alpaca it carries
  // Particles are listed without a sprite, which is how they can be told from renderers here.
  EXPECT_EQ(draws[3].sprite, nullptr);
  ExpectNear(draws[5].center, {1, 2});
  ExpectNear(draws[5].size, {1, 1});
}

}  // namespace
