// The environment catalogue, the background switch and the conveyors of clouds and waves, in
// a small scene of their own: a pool registry, a game state and two environments.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/GameStateSO.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/DynamicPoolSO.h"
#include "scenery/Backdrop.h"
#include "scenery/BackdropBackground.h"
#include "scenery/BackdropBackgroundItem.h"
#include "scenery/BackdropSpawner.h"
#include "scenery/EnvironmentCollection.h"

namespace {

using driftline::Backdrop;
using driftline::BackdropSpawner;
using driftline::EnvironmentCollection;
using driftline::FishLocation;
using driftline::StringVariable;
using driftline::TimeOfDay;
using BackdropType = EnvironmentCollection::BackdropType;
using BackdropClass = EnvironmentCollection::BackdropClass;

// Half the screen's width in world units (portrait, 10 units tall), and a piece's half width.
constexpr float SCREEN_HALF_WIDTH = 2.32f;
constexpr float PIECE_HALF_WIDTH = 0.8f;

struct SceneryWorld : testing::Test {
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};
  engine::Engine engine;
  driftline::DynamicPoolSO pools;
  driftline::GameStateSO state;
  driftline::ChannelCatalogue channels;
  EnvironmentCollection environments;
  engine::GameObject* templates = engine.scene().CreateGameObject("Templates");
  StringVariable dayPicture{"bg_day"};
  StringVariable nightPicture{"bg_night"};

  SceneryWorld() { templates->SetActive(false); }

  const Backdrop* Template(float rate) {
    auto* piece = engine.scene().CreateGameObject("Piece", &templates->transform())->AddComponent<Backdrop>();
    piece->movingRate = rate;
    return piece;
  }
  static BackdropClass Kind(BackdropType type, std::vector<const Backdrop*> pieces, float distance, float spread) {
    return {std::move(pieces), type, distance, spread, -0.2f, 0.1f};
  }
  // Day: clouds and waves, two templates each at different rates; night: clouds only.
  void AddDayAndNight() {
    environments.environments.push_back({FishLocation::PacificOcean,
                                         TimeOfDay::Day,
                                         &dayPicture,
                                         {Kind(BackdropType::Cloud, {Template(0.005f), Template(0.007f)}, 2.4f, 0.6f),
                                          Kind(BackdropType::Wave, {Template(0.010f), Template(0.013f)}, 1.6f, 0.3f)},
                                         {}});
    environments.environments.push_back({FishLocation::PacificOcean,
                                         TimeOfDay::Night,
                                         &nightPicture,
                                         {Kind(BackdropType::Cloud, {Template(0.004f)}, 2.6f, 0.5f)},
                                         {}});
    environments.Init();
  }
  BackdropSpawner* Spawner(BackdropType type, int firstX = -3) {
    BackdropSpawner* spawner = driftline::AddBackdropSpawner(
        *engine.scene().CreateGameObject("Spawner"),
        {.dynamicPoolSO = &pools, .gameStateSO = &state, .environmentCollection = &environments}, channels);
    spawner->backdropType = type;
    spawner->firstXPosition = firstX;
    return spawner;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0 / 60);
  }
  // The pieces in view or waiting to come in: those switched on under the spawner.
  static std::vector<Backdrop*> Pieces(const BackdropSpawner& spawner) {
    std::vector<Backdrop*> pieces;
    for (int i = 0; i < spawner.transform().childCount(); ++i) {
      engine::GameObject& child = spawner.transform().GetChild(i)->gameObject();
      if (child.activeSelf()) pieces.push_back(child.GetComponent<Backdrop>());
    }
    return pieces;
  }
};

TEST_F(SceneryWorld, TheFirstEnvironmentOfACombinationAndTheFirstKindOfAnEnvironmentWin) {
  const Backdrop* first = Template(1);
  const Backdrop* second = Template(2);
  environments.environments.push_back(
      {FishLocation::Arctic,
       TimeOfDay::Night,
       &nightPicture,
       {Kind(BackdropType::Wave, {first}, 1, 0), Kind(BackdropType::Wave, {second}, 1, 0)},
       {}});
  environments.environments.push_back({FishLocation::Arctic, TimeOfDay::Night, &dayPicture, {}, {}});
  environments.Init();

  const EnvironmentCollection::Environment* found = environments.Find(FishLocation::Arctic, TimeOfDay::Night);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->backgroundID, &nightPicture);
  ASSERT_NE(found->Backdrops(BackdropType::Wave), nullptr);
  EXPECT_EQ(found->Backdrops(BackdropType::Wave)->backdropTypeTemplates.front(), first);
  EXPECT_EQ(found->Backdrops(BackdropType::Cloud), nullptr);

  EXPECT_EQ(environments.Find(FishLocation::Arctic, TimeOfDay::Day), nullptr);
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "No environment for Arctic at Day"));
}

TEST_F(SceneryWorld, WithTheDefaultsARowIsLaidWhileItsLastPieceLiesAboveMinusThirteen) {
  AddDayAndNight();
  BackdropSpawner* clouds = Spawner(BackdropType::Cloud);
  ASSERT_EQ(clouds->spawnDistance, 10);
  clouds->OnInitStageListened();
  ASSERT_NE(clouds->lastBackdropSpawned, nullptr);
  EXPECT_FLOAT_EQ(clouds->lastBackdropSpawned->transform().position().x, -3);

  // One piece a frame, each 1.8 to 3.0 units further left, until the last is at -13 or beyond.
  Frames(8);
  std::vector<float> xs;
  for (Backdrop* piece : Pieces(*clouds)) xs.push_back(piece->transform().position().x);
  std::sort(xs.begin(), xs.end());
  ASSERT_GE(xs.size(), 5u);
  EXPECT_LE(xs.front(), -13);
  EXPECT_GT(xs[1], -13);  // the one before the last was still above the line
  for (std::size_t i = 1; i < xs.size(); ++i) {
    EXPECT_GE(xs[i] - xs[i - 1], 1.8f - 0.05f);
    EXPECT_LE(xs[i] - xs[i - 1], 3.0f + 0.05f);
  }
  std::size_t laid = xs.size();
  Frames(1);
  EXPECT_EQ(Pieces(*clouds).size(), laid) << "nothing more is laid until the last crosses -13 again";
}

// Ten minutes of both conveyors: every piece is laid its kind's gap after the one before, the
// pools stop growing once each template holds its ten pieces, and a piece is taken over for
// the far end of the row only after it has drifted out of view.
TEST_F(SceneryWorld, BothConveyorsKeepTheirSpacingAndTheirPiecesForTenMinutes) {
  AddDayAndNight();
  struct Watch {
    BackdropSpawner* spawner = nullptr;
    float distance = 0;
    float spread = 0;
    Backdrop* last = nullptr;
    float lastX = 0;
    int laid = 0;
    std::map<Backdrop*, float> seenAt;  // each piece's x in the previous frame
  };
  std::vector<Watch> watches(2);
  watches[0].spawner = Spawner(BackdropType::Cloud, 3);
  watches[0].distance = 2.4f;
  watches[0].spread = 0.6f;
  watches[1].spawner = Spawner(BackdropType::Wave, 3);
  watches[1].distance = 1.6f;
  watches[1].spread = 0.3f;
  for (Watch& w : watches) {
    w.spawner->OnInitStageListened();
    w.last = w.spawner->lastBackdropSpawned;
    w.lastX = w.last->transform().position().x;
  }
  std::vector<std::size_t> countAfterFiveMinutes(watches.size());
  for (int frame = 1; frame <= 10 * 60 * 60; ++frame) {
    Frames(1);
    for (std::size_t k = 0; k < watches.size(); ++k) {
      Watch& w = watches[k];
      Backdrop* newest = w.spawner->lastBackdropSpawned;
      float x = newest->transform().position().x;
      if (newest != w.last) {
        ++w.laid;
        // Laid in Update from where the one before stood, then drifted once in LateUpdate.
        float gap = w.lastX - (x - newest->movingRate);
        ASSERT_GE(gap, w.distance - w.spread - 1e-4f) << "frame " << frame;
        ASSERT_LE(gap, w.distance + w.spread + 1e-4f) << "frame " << frame;
        if (auto before = w.seenAt.find(newest); before != w.seenAt.end()) {
          ASSERT_GT(before->second, SCREEN_HALF_WIDTH + PIECE_HALF_WIDTH)
              << "a piece was taken over while in view, frame " << frame;
        }
        w.last = newest;
      }
      w.lastX = x;
      for (Backdrop* piece : Pieces(*w.spawner)) w.seenAt[piece] = piece->transform().position().x;
    }
    if (frame == 5 * 60 * 60) {
      for (std::size_t k = 0; k < watches.size(); ++k)
        countAfterFiveMinutes[k] = static_cast<std::size_t>(watches[k].spawner->transform().childCount());
    }
  }
  for (std::size_t k = 0; k < watches.size(); ++k) {
    SCOPED_TRACE(k == 0 ? "clouds" : "waves");
    EXPECT_GT(watches[k].laid, 4 * BackdropSpawner::POOL_LIMIT) << "the pieces went round several times";
    EXPECT_EQ(countAfterFiveMinutes[k], 2u * BackdropSpawner::POOL_LIMIT);
    EXPECT_EQ(watches[k].spawner->transform().childCount(), 2 * BackdropSpawner::POOL_LIMIT);
  }
}

TEST_F(SceneryWorld, AStageInTheSameEnvironmentLeavesThePiecesWhereTheyAre) {
  AddDayAndNight();
  BackdropSpawner* clouds = Spawner(BackdropType::Cloud);
  clouds->OnInitStageListened();
  Frames(120);
  std::vector<float> before;
  for (Backdrop* piece : Pieces(*clouds)) before.push_back(piece->transform().position().x);
  clouds->OnInitStageListened();
  std::vector<float> after;
  for (Backdrop* piece : Pieces(*clouds)) after.push_back(piece->transform().position().x);
  EXPECT_EQ(after, before);
}

TEST_F(SceneryWorld, NightFallingAtAStageTakesEveryPieceBackAndStartsANewRow) {
  AddDayAndNight();
  BackdropSpawner* clouds = Spawner(BackdropType::Cloud);
  BackdropSpawner* waves = Spawner(BackdropType::Wave);
  clouds->OnInitStageListened();
  waves->OnInitStageListened();
  Frames(300);
  std::vector<Backdrop*> dayClouds = Pieces(*clouds);
  ASSERT_FALSE(Pieces(*waves).empty());

  state.currentTimeOfDay = TimeOfDay::Night;
  clouds->OnInitStageListened();
  waves->OnInitStageListened();

  std::vector<Backdrop*> nightClouds = Pieces(*clouds);
  ASSERT_EQ(nightClouds.size(), 1u);
  EXPECT_FLOAT_EQ(nightClouds.front()->transform().position().x, -3);
  EXPECT_EQ(nightClouds.front()->movingRate, 0.004f) << "a piece of the night's own template";
  for (Backdrop* day : dayClouds) {
    EXPECT_FALSE(day->gameObject().activeSelf());
    EXPECT_EQ(day->transform().position(), driftline::DynamicPoolType::PARKING_POSITION);
  }
  // The night has no waves: the wave spawner keeps trying and lays nothing.
  EXPECT_TRUE(Pieces(*waves).empty());
  Frames(60);
  EXPECT_TRUE(Pieces(*waves).empty());
  EXPECT_EQ(Pieces(*clouds).size(), 5u);
}

TEST_F(SceneryWorld, TheMatchingBackgroundIsOnAndEveryOtherOff) {
  AddDayAndNight();
  driftline::BackdropBackground background;
  background.gameStateSO = &state;
  background.environmentCollection = &environments;
  StringVariable sameText{"bg_night"};  // another asset with the night's text
  std::vector<engine::GameObject*> pictures;
  for (const StringVariable* id : {&dayPicture, &nightPicture, &sameText}) {
    engine::GameObject* picture = engine.scene().CreateGameObject("Picture");
    auto* item = picture->AddComponent<driftline::BackdropBackgroundItem>();
    item->id = id;
    background.backdropBackgroundItem.push_back(item);
    pictures.push_back(picture);
  }

  background.SetBackground();
  EXPECT_TRUE(pictures[0]->activeSelf());
  EXPECT_FALSE(pictures[1]->activeSelf());
  EXPECT_FALSE(pictures[2]->activeSelf());

  state.currentTimeOfDay = TimeOfDay::Night;
  background.SetBackground();
  EXPECT_FALSE(pictures[0]->activeSelf()) << "the one that was on goes off";
  EXPECT_TRUE(pictures[1]->activeSelf());
  EXPECT_TRUE(pictures[2]->activeSelf()) << "identifiers compare by their text";
}

}  // namespace

// Where the row of clouds stands after some frames, drawn in every frame or in the last only.
std::vector<float> CloudsAfter(int frames, bool drawnThroughout) {
  engine::Engine engine;
  driftline::DynamicPoolSO pools;
  driftline::GameStateSO state;
  driftline::ChannelCatalogue channels;
  EnvironmentCollection environments;
  StringVariable picture{"bg_day"};
  engine::GameObject* templates = engine.scene().CreateGameObject("Templates");
  templates->SetActive(false);
  auto piece = [&](float rate) {
    auto* p = engine.scene().CreateGameObject("Piece", &templates->transform())->AddComponent<Backdrop>();
    p->movingRate = rate;
    return p;
  };
  environments.environments.push_back(
      {FishLocation::PacificOcean,
       TimeOfDay::Day,
       &picture,
       {SceneryWorld::Kind(BackdropType::Cloud, {piece(0.005f), piece(0.007f)}, 2.4f, 0.6f)},
       {}});
  environments.Init();
  BackdropSpawner* clouds = driftline::AddBackdropSpawner(
      *engine.scene().CreateGameObject("Spawner"),
      {.dynamicPoolSO = &pools, .gameStateSO = &state, .environmentCollection = &environments}, channels);
  clouds->OnInitStageListened();
  engine.SetDrawing(drawnThroughout);
  for (int i = 1; i < frames; ++i) engine.Frame(1.0 / 60);
  engine.SetDrawing(true);
  engine.Frame(1.0 / 60);
  std::vector<float> xs;
  for (Backdrop* p : SceneryWorld::Pieces(*clouds)) xs.push_back(p->transform().position().x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

// The pieces drift in every frame but take their moves only when drawn (or asked where they
// are): a frame drawn after a thousand undrawn ones shows them where drawing every frame
// would have, to the last bit, and the row was laid the same meanwhile.
TEST(BackdropTest, AFrameDrawnAfterManyUndrawnOnesShowsThePiecesWhereEveryFrameWouldHave) {
  std::vector<float> drawn = CloudsAfter(3000, true);
  std::vector<float> late = CloudsAfter(3000, false);
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_EQ(late, drawn);
}

namespace {

// Lays a new row from its LateUpdate, as the end of the catch animation does: after the
// spawner has counted the frame, before its pieces (made later) would have had theirs.
struct LateStageStart : engine::ComponentOf<LateStageStart> {
  driftline::GameStateSO* state = nullptr;
  BackdropSpawner* spawner = nullptr;
  bool armed = false;
  TimeOfDay next = TimeOfDay::Day;
  void LateUpdate() override {
    if (!armed) return;
    armed = false;
    state->currentTimeOfDay = next;
    spawner->OnInitStageListened();
  }
};

// A piece moves from the frame it starts in, as every component does: a row laid in the
// LateUpdate pass with pieces that have run before moves in that frame; with new ones, from
// the next.
TEST_F(SceneryWorld, ARowLaidInTheLateUpdatePassMovesFromTheFrameItsPiecesRunIn) {
  AddDayAndNight();
  BackdropSpawner* clouds = Spawner(BackdropType::Cloud);
  auto* late = engine.scene().CreateGameObject("Late")->AddComponent<LateStageStart>();
  late->state = &state;
  late->spawner = clouds;
  clouds->OnInitStageListened();
  Frames(30);

  late->armed = true;
  late->next = TimeOfDay::Night;  // the night's template has made no piece yet
  Frames(1);
  Backdrop* night = clouds->lastBackdropSpawned;
  EXPECT_EQ(night->Position().x, -3.0f);
  Frames(1);
  EXPECT_EQ(night->Position().x, -3.0f + 0.004f);

  Frames(30);
  late->armed = true;
  late->next = TimeOfDay::Day;  // back to pieces that have run before, idle in the pool
  Frames(1);
  Backdrop* day = clouds->lastBackdropSpawned;
  EXPECT_EQ(day->Position().x, -3.0f + day->movingRate);
}

// Only pieces in use drift: one taken back stays parked, and the frames it waits in the
// pool do not move it when it is asked where it is (as the spawner asks its last piece).
TEST_F(SceneryWorld, APieceTakenBackStaysParkedWhileTheConveyorRuns) {
  AddDayAndNight();
  engine.SetDrawing(false);  // no piece shows its moves before it is taken back
  BackdropSpawner* clouds = Spawner(BackdropType::Cloud);
  clouds->OnInitStageListened();
  Frames(40);
  std::vector<Backdrop*> day = Pieces(*clouds);
  ASSERT_GE(day.size(), 3u);

  state.currentTimeOfDay = TimeOfDay::Night;
  clouds->OnInitStageListened();
  std::vector<float> parked;
  for (Backdrop* piece : day) parked.push_back(piece->Position().x);
  Frames(25);
  for (std::size_t i = 0; i < day.size(); ++i) {
    EXPECT_FALSE(day[i]->gameObject().activeSelf());
    EXPECT_EQ(day[i]->Position().x, parked[i]);
  }
}

}  // namespace
