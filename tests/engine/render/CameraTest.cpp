/*
 * Checks how an orthographic camera maps screen pixels and viewport fractions to world units, and
 * which camera counts as the main one. A table of screens, camera positions and points feeds one
 * parameterised test that maps there and back. The resolution set through Screen is shared state:
 * the fixture resets it after each case, and the size test counts on the default.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Camera;
using engine::Screen;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct ScreenCase {
  const char* name;
  int width;
  int height;
  Vector3 cameraPosition;
  Vector3 screenPoint;
  Vector3 expectedWorld;
};

class ScreenToWorldTest : public testing::TestWithParam<ScreenCase> {
 protected:
  // Without the reset a case's 2000 x 1000 would carry over into tests that use pixel 2688 as the
  // top edge.
  void TearDown() override { Screen::ResetResolution(); }
};

// Reference screen 1242 x 2688: 10 world units tall, 10 * 1242 / 2688 = 4.6205 wide.
constexpr float HALF_WIDTH = 5.0f * 1242 / 2688;

TEST_P(ScreenToWorldTest, MapsPixelsToWorldAndBack) {
  const ScreenCase& c = GetParam();
  Screen::SetResolution(c.width, c.height);
  engine::Scene scene;
  auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
  camera->transform().SetPosition(c.cameraPosition);

  ExpectNear(camera->ScreenToWorldPoint(c.screenPoint), c.expectedWorld);
  // Starts from the expected point, not the computed one, so errors in the two directions cannot
  // cancel out.
  ExpectNear(camera->WorldToScreenPoint(c.expectedWorld), c.screenPoint);
}

// In x and y, world = camera + (pixel / screen size - 0.5) * view size; screen z is added to the
// camera's z. YGrowsUpwards gives (2016 / 2688 - 0.5) * 10 = 2.5.
const ScreenCase SCREEN_CASES[] = {
    {"CentreIsTheCameraPosition", 1242, 2688, {0, 0, -10}, {621, 1344, 0}, {0, 0, -10}},
    {"BottomLeftCorner", 1242, 2688, {0, 0, 0}, {0, 0, 0}, {-HALF_WIDTH, -5, 0}},
    {"TopRightCorner", 1242, 2688, {0, 0, 0}, {1242, 2688, 0}, {HALF_WIDTH, 5, 0}},
    {"YGrowsUpwards", 1242, 2688, {0, 0, 0}, {621, 2016, 0}, {0, 2.5f, 0}},
    {"CameraOffsetMovesTheView", 1242, 2688, {3, -1, -10}, {0, 1344, 10}, {3 - HALF_WIDTH, -1, 0}},
    {"SmallScreenSameAspectSameWorld", 414, 896, {0, 0, 0}, {0, 896, 0}, {-HALF_WIDTH, 5, 0}},
    {"LandscapeScreenWiderView", 2000, 1000, {0, 0, 0}, {2000, 0, 0}, {10, -5, 0}},
};

INSTANTIATE_TEST_SUITE_P(Camera, ScreenToWorldTest, testing::ValuesIn(SCREEN_CASES),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST(CameraTest, SizeSetsTheViewHeight) {
  engine::Scene scene;
  auto* camera = scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
  EXPECT_NEAR(camera->viewSize().y, 10, 1e-5);
  // The size is half the view height: at 2 the view is 4 units tall, and the width shrinks by 2 /
  // 5 with it.
  camera->orthographicSize = 2;
  ExpectNear(camera->ScreenToWorldPoint({0, 2688, 0}), {-2 * HALF_WIDTH / 5, 2, 0});
  ExpectNear(camera->ViewportToWorldPoint({1, 0.5f, 0}), {2 * HALF_WIDTH / 5, 0, 0});
}

TEST(CameraTest, ResolutionRejectsNonPositiveSizes) {
  // A bad value rejects the whole call, so the valid 100 beside it must not be taken either.
  Screen::SetResolution(0, 100);
  Screen::SetResolution(100, -1);
  EXPECT_EQ(Screen::width(), Screen::DEFAULT_WIDTH);
  EXPECT_EQ(Screen::height(), Screen::DEFAULT_HEIGHT);
}

}  // namespace

namespace {

// The main camera is kept as cameras come and go, not looked up: each change must reach it.
TEST(CameraTest, TheMainCameraIsTheFirstEnabledOneThroughEveryChange) {
  EXPECT_EQ(nullptr, Camera::main());
  {
    engine::Scene scene;
    auto* first = scene.CreateGameObject("First")->AddComponent<Camera>();
    auto* second = scene.CreateGameObject("Second")->AddComponent<Camera>();
    EXPECT_EQ(first, Camera::main());
    first->SetEnabled(false);
    EXPECT_EQ(second, Camera::main());
    first->SetEnabled(true);  // enabled again: after the second in order
    EXPECT_EQ(second, Camera::main());
    second->gameObject().SetActive(false);
    EXPECT_EQ(first, Camera::main());
    first->gameObject().SetActive(false);
    EXPECT_EQ(nullptr, Camera::main());
    second->gameObject().SetActive(true);
    EXPECT_EQ(second, Camera::main());
    // The first camera's object is still off here, so once the flush removes the second no
    // candidate is left.
    scene.Destroy(&second->gameObject());
    scene.FlushDestroyed();
    EXPECT_EQ(nullptr, Camera::main());
    first->gameObject().SetActive(true);
    EXPECT_EQ(first, Camera::main());
  }
  EXPECT_EQ(nullptr, Camera::main()) << "the scene is gone";
}

}  // namespace
