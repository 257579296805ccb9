/*
 * Checks what one call of Engine::Frame does: the order of its phases, how many fixed steps it
 * runs, how time advances, and when it draws and under which camera. Small components, a stepper
 * and a renderer write to a shared log or count calls, and the tests compare these with the
 * expected sequence. Time and the draw rate are global and a new engine resets them, so each test
 * sets them after constructing its engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/IFixedStepper.h"
#include "engine/runtime/Time.h"

namespace {

using engine::ComponentOf;
using engine::Engine;
using engine::Routine;
using engine::Time;

using Log = std::vector<std::string>;

struct StepCounter : engine::IFixedStepper {
  Log* log = nullptr;
  int steps = 0;
  float lastStep = 0;
  void FixedStep(float dt) override {
    ++steps;
    lastStep = dt;
    if (log != nullptr) log->push_back("fixed");
  }
};

struct LoggingRenderer : engine::Renderer {
  Log* log;
  const engine::Camera* camera = nullptr;
  explicit LoggingRenderer(Log* l) : log(l) {}
  void Render(engine::Scene&, const engine::Camera* c) override {
    camera = c;
    log->push_back("render");
  }
};

// Leaves one log entry for each phase of a single frame. It destroys itself in LateUpdate so that
// OnDestroy falls in the same frame and its place before the rendering can be seen.
struct Phases : ComponentOf<Phases> {
  explicit Phases(Log* l) : log(l) {}
  Log* log;
  void Awake() override { StartRoutine(Tick(log)); }
  void Start() override { log->push_back("Start"); }
  void Update() override { log->push_back("Update"); }
  void LateUpdate() override {
    log->push_back("LateUpdate");
    scene().Destroy(this);
  }
  void OnDestroy() override { log->push_back("OnDestroy"); }
  // Static and given the log as a parameter: the coroutine keeps its own copy of the pointer and
  // does not depend on the component, which is destroyed during the frame.
  static Routine Tick(Log* out) {
    co_await engine::NextFrame{};
    out->push_back("routine");
  }
};

TEST(EngineFrameTest, PhasesRunInOrder) {
  Log log;
  Engine engine;
  StepCounter stepper;
  stepper.log = &log;
  LoggingRenderer renderer(&log);
  engine.SetFixedStepper(&stepper);
  engine.SetRenderer(&renderer);
  engine.scene().CreateGameObject("A")->AddComponent<Phases>(&log);

  // Exactly one fixed step long, so "fixed" appears once in the log.
  engine.Frame(Time::FIXED_DELTA_TIME);
  EXPECT_EQ(log, (Log{"Start", "Update", "routine", "fixed", "LateUpdate", "OnDestroy", "render"}));
}

struct FixedCase {
  const char* name;
  double frameSeconds;
  int frames;
  float timeScale;
  int expectedSteps;
};

class FixedStepTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTimeAtTheFixedRate) {
  const FixedCase& c = GetParam();
  Engine engine;
  StepCounter stepper;
  engine.SetFixedStepper(&stepper);
  // Has to follow the engine's construction, which puts the scale back to 1.
  Time::SetTimeScale(c.timeScale);
  for (int i = 0; i < c.frames; ++i) engine.Frame(c.frameSeconds);
  EXPECT_EQ(stepper.steps, c.expectedSteps);
  if (stepper.steps > 0) {
    EXPECT_FLOAT_EQ(stepper.lastStep, 0.02f);
  }
}

// Steps are scaled time divided by 0.02: sixty frames of 1/60 make 1 second and 50 steps, and ten
// frames of 0.01 at double speed make 0.2 seconds and 10 steps. The 5-second stall would need 250
// steps and is held at the cap.
const FixedCase FIXED_CASES[] = {
    {"OnePerFrameAtFiftyHertz", 0.02, 10, 1, 10}, {"SixtyFramesMakeOneSecond", 1.0 / 60, 60, 1, 50},
    {"SeveralPerLongFrame", 0.05, 4, 1, 10},      {"NoneWhileTimeIsFrozen", 0.1, 5, 0, 0},
    {"DoubleSpeedDoublesSteps", 0.01, 10, 2, 10}, {"StallIsCapped", 5.0, 1, 1, Engine::MAX_FIXED_STEPS_PER_FRAME},
};

// Names each case in the test output; googletest needs these names to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Engine, FixedStepTest, testing::ValuesIn(FIXED_CASES),
                         [](const testing::TestParamInfo<FixedCase>& info) { return info.param.name; });

TEST(EngineFrameTest, StallDropsTheRestInsteadOfCatchingUp) {
  Engine engine;
  StepCounter stepper;
  engine.SetFixedStepper(&stepper);
  engine.Frame(5.0);
  engine.Frame(0.02);
  // The steps cut off by the cap are not carried over: this frame of 0.02 runs its own single
  // step.
  EXPECT_EQ(engine.fixedStepsLastFrame(), 1);
}

TEST(EngineFrameTest, TimeAdvancesScaledAndUnscaled) {
  Engine engine;
  EXPECT_EQ(Time::frameCount(), 0);
  engine.Frame(0.1);
  Time::SetTimeScale(0.5f);
  engine.Frame(0.2);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.2f);
  // The first frame adds 0.1 at full speed and the second 0.2 at half speed, giving 0.2 scaled
  // against 0.3 unscaled.
  EXPECT_NEAR(Time::time(), 0.2, 1e-12);
  EXPECT_NEAR(Time::unscaledTime(), 0.3, 1e-12);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);

  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST(EngineFrameTest, BadFrameDurationsCountAsZero) {
  Engine engine;
  engine.Frame(1);
  for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    engine.Frame(bad);
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_EQ(Time::time(), 1);
    EXPECT_EQ(Time::unscaledTime(), 1);
  }
  // The bad frames add no time but are still counted: one good frame and three bad ones.
  EXPECT_EQ(Time::frameCount(), 4);
}

TEST(EngineFrameTest, NewEngineResetsTime) {
  {
    Engine first;
    Time::SetTimeScale(3);
    first.Frame(1);
  }
  Engine second;
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::time(), 0);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST(EngineFrameTest, PausedEngineRunsNoFrames) {
  Engine engine;
  engine.Frame(0.1);
  engine.SetPaused(true);
  engine.Frame(0.1);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_TRUE(engine.paused());
  engine.SetPaused(false);
  engine.Frame(0.1);
  EXPECT_EQ(Time::frameCount(), 2);
  // The frame asked for during the pause is not made up later, or this would read 0.3.
  EXPECT_NEAR(Time::time(), 0.2, 1e-12);
}

TEST(EngineFrameTest, RendererDrawsUnderTheMainCamera) {
  Log log;
  Engine engine;
  LoggingRenderer renderer(&log);
  engine.SetRenderer(&renderer);
  engine.Frame(0.1);
  // The renderer is called even without a camera and gets null, so an implementation must cope
  // with that.
  EXPECT_EQ(renderer.camera, nullptr);

  auto* first = engine.scene().CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
  auto* second = engine.scene().CreateGameObject("Second Camera")->AddComponent<engine::Camera>();
  engine.Frame(0.1);
  // With two active cameras the first one created is used; switching it off hands over to the
  // second, and destroying that leaves none.
  EXPECT_EQ(renderer.camera, first);
  first->gameObject().SetActive(false);
  engine.Frame(0.1);
  EXPECT_EQ(renderer.camera, second);
  engine.scene().Destroy(&second->gameObject());
  engine.Frame(0.1);
  EXPECT_EQ(renderer.camera, nullptr);
}

TEST(EngineFrameTest, TargetFrameRateDefaultsToSixty) {
  Engine engine;
  EXPECT_EQ(engine.targetFrameRate(), 60);
  engine.SetTargetFrameRate(30);
  EXPECT_EQ(engine.targetFrameRate(), 30);
  engine.SetTargetFrameRate(0);
  EXPECT_EQ(engine.targetFrameRate(), 60);
}

// Fewer drawn frames a second spread the drawing out; every frame still runs the game.
TEST(EngineFrameTest, ADrawRateBelowTheFrameRateDrawsEveryNthFrame) {
  struct Case {
    int drawRate;
    int framesRate;
    long drawnOf60;
  };
  // The frame rate divided by the draw rate, cut to a whole number, says which frames are drawn:
  // 60 over 20 draws every third, while 60 over 45 cuts to 1 and draws them all. A draw rate of 0
  // or above the frame rate also draws every frame.
  for (const Case& c : {Case{0, 60, 60}, Case{30, 60, 30}, Case{20, 60, 20}, Case{60, 60, 60}, Case{90, 60, 60},
                        Case{45, 60, 60}, Case{15, 30, 30}}) {
    SCOPED_TRACE(std::to_string(c.drawRate) + " of " + std::to_string(c.framesRate));
    Engine engine;
    engine.SetTargetFrameRate(c.framesRate);
    engine::Application::SetTargetDrawRate(c.drawRate);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.framesDrawn(), c.drawnOf60);
    EXPECT_EQ(Time::frameCount(), 60);
  }
  // Every frame again from the first frame after the rate is lifted; a new engine starts so.
  {
    Engine engine;
    engine::Application::SetTargetDrawRate(30);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    long drawn = engine.framesDrawn();
    engine::Application::SetTargetDrawRate(0);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.framesDrawn(), drawn + 1);
  }
  Engine fresh;
  EXPECT_EQ(engine::Application::targetDrawRate(), 0);
}

}  // namespace

// Counts the phases it sees; the look it keeps is brought up to date only for drawn frames.
struct Look : ComponentOf<Look> {
  Log* log = nullptr;
  int lateUpdates = 0;
  explicit Look(Log* l) : log(l) {}
  void LateUpdate() override { ++lateUpdates; }
  void OnWillRender() override { log->push_back("OnWillRender " + std::to_string(Time::frameCount())); }
};

TEST(EngineFrameTest, OnWillRenderRunsJustBeforeEachDrawnFrameAndNotWhenNothingIsDrawn) {
  Log log;
  Engine engine;
  LoggingRenderer renderer(&log);
  engine.SetRenderer(&renderer);
  Look* look = engine.scene().CreateGameObject("Look")->AddComponent<Look>(&log);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(log, (Log{"OnWillRender 1", "render"}));

  engine::Application::SetTargetDrawRate(30);
  log.clear();
  for (int i = 0; i < 4; ++i) engine.Frame(1.0 / 60);
  // These are frames 2 to 5, and at half the frame rate the drawing falls on 3 and 5.
  EXPECT_EQ(log, (Log{"OnWillRender 3", "render", "OnWillRender 5", "render"})) << "only the drawn ones";
  engine::Application::SetTargetDrawRate(0);

  engine.SetDrawing(false);
  log.clear();
  for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
  EXPECT_TRUE(log.empty()) << "no renderer, not even the NullRenderer, and no look";
  // One frame, then four, then five; of these just 1, 3 and 5 were drawn, hence the three below.
  EXPECT_EQ(look->lateUpdates, 10) << "the game's own phases run in every frame";
  EXPECT_EQ(engine.framesDrawn(), 3);

  // Looks switched on while nothing was drawn are brought up to date once drawing resumes.
  engine::GameObject* later = engine.scene().CreateGameObject("Later");
  later->AddComponent<Look>(&log);
  later->SetActive(false);
  later->SetActive(true);
  engine.SetDrawing(true);
  engine.Frame(1.0 / 60);
  // Both looks are called before the one render, including the one added and switched on while
  // drawing was off.
  EXPECT_EQ(log, (Log{"OnWillRender 11", "OnWillRender 11", "render"}));
}
