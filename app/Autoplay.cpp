/*
 * Plays the game without drawing, one fixed step of 1/60 s at a time, and reports what the run
 * achieved and how many heap allocations it made. Each pass of the loop lands the taps that are
 * due, lets the spending strategy act, advances the test clock and then steps the game, so input
 * and time are in place before the frame runs. Allocations are counted from the end of a warm-up,
 * and split by whether a finger landed. The record's figures are read once the game has been
 * closed.
 */
#include "Autoplay.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <ostream>

#include "FixedGameClock.h"
#include "FollowerCandidates.h"
#include "SpendStrategy.h"
#include "StopSignals.h"
#include "core/PlayerPrefSO.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/runtime/Clock.h"
#include "engine/scene/Scene.h"
#include "primitives/Listen.h"
#include "game/Game.h"

namespace driftline {

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr double WARM_UP_SECONDS = 10;
// Finger numbers go round from 0 to 7, so up to eight taps in a row each use a different finger.
constexpr int TAP_FINGERS = 8;

// Open water between the alpaca and the HUD's bottom row: no control there.
engine::Vector2 TapPoint() { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.42f}; }

// Either way the result is a test clock that moves only as the loop advances it; the real time
// serves just as its starting point.
engine::TestClock StartClock(const AutoplayOptions& options) {
  if (!options.startAtRealTime) return FixedGameClock();
  engine::SystemClock system;
  return engine::TestClock(system.UtcNow(), system.UtcOffsetMinutes());
}

// Adds up individual catches over all species, while speciesCaught in the summary counts the
// species themselves.
std::int64_t FishInRecord(const UserModel& user) {
  std::int64_t total = 0;
  for (const auto& [id, fish] : user.UserFishes()) total += fish.number_collected;
  return total;
}

// The taps of one frame at the steady rate; true when a finger landed.
class Tapper {
 public:
  explicit Tapper(double tapsPerSecond) : tapsPerFrame_(tapsPerSecond * FRAME_SECONDS) {}
  bool TapFrame(Game& game, AutoplaySummary& summary) {
    // Fractions of a tap carry over between frames. At 8 taps per second each frame adds 0.133;
    // the eighth brings the sum to about 1.067, one tap lands and 0.067 stays for later. A rate of
    // 0 never taps.
    credit_ += tapsPerFrame_;
    bool tapped = false;
    // A loop, since a rate above 60 per second owes more than one tap in some frames.
    while (credit_ >= 1) {
      credit_ -= 1;
      game.Input().Tap(finger_, TapPoint());
      finger_ = (finger_ + 1) % TAP_FINGERS;
      ++summary.taps;
      tapped = true;
    }
    return tapped;
  }

 private:
  double tapsPerFrame_;
  double credit_ = 0;
  int finger_ = 0;
};

void TakeRecordFigures(Game& game, AutoplaySummary& summary) {
  const UserModel& user = game.Assets().playerPrefSO.userModel;
  summary.speciesCaught = static_cast<std::int64_t>(user.UserFishes().Size());
  summary.speciesInCatalogue = static_cast<std::int64_t>(game.Assets().fishCollection.Array().size());
  summary.stage = user.stage;
  summary.unlockedStage = user.unlocked_stage;
  summary.fishInRecord = FishInRecord(user);
  summary.gold = user.gold.ToGameNotation();
  summary.attack = user.Attack().ToGameNotation();
  summary.followersOwned = static_cast<std::int64_t>(user.UserFollowers().Size());
  summary.idleDps = game.Assets().playerPrefSO.IdleDps().ToGameNotation();
}

}  // namespace

AutoplaySummary RunAutoplay(const AutoplayOptions& options) {
  // Declared before the game, which is given its address, so that it is destroyed after the game.
  engine::TestClock clock = StartClock(options);
  Game game(options.dataFolder, options.assetsFolder, &clock, options.seed, options.server);
  // Nobody looks at the autoplay: no frame is drawn.
  game.Engine().SetDrawing(false);

  AutoplaySummary summary;
  summary.strategy = options.strategy;
  std::unique_ptr<SpendStrategy> spender;
  Listen(*game.Scene().CreateGameObject("AutoplayCounter"), game.Assets().channels.caughtFishEvent,
         [&summary](std::int64_t) { ++summary.fishCaught; });

  // The added 0.5 rounds to the nearest frame: 1 s gives 60, while 0.001 s gives 0 and the loop
  // never runs.
  const auto totalFrames = static_cast<std::int64_t>(options.seconds / FRAME_SECONDS + 0.5);
  // Capped at the length of the run. A run of 5 s has 300 warm-up frames instead of 600, so it
  // ends without a measured frame.
  const auto warmUpFrames = std::min<std::int64_t>(totalFrames,
                                                   static_cast<std::int64_t>(WARM_UP_SECONDS / FRAME_SECONDS));
  Tapper tapper(options.tapsPerSecond);
  std::uint64_t allocationsAtWarmUp = 0;
  std::int64_t tapsAtWarmUp = 0;

  auto wallStart = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  for (; frame < totalFrames && !StopRequested(); ++frame) {
    // Taken before this frame's taps, so the first measured frame counts in full.
    if (frame == warmUpFrames) {
      allocationsAtWarmUp = engine::AllocationCount();
      tapsAtWarmUp = summary.taps;
    }
    bool tapped = tapper.TapFrame(game, summary);
    // The screens are registered with the menu manager by the first frame.
    if (spender == nullptr && frame > 0 && options.strategy == AutoplayStrategy::Spend) {
      spender = std::make_unique<SpendStrategy>(game);
      AddFollowerCandidates(*spender, game, options.tapsPerSecond);
    }
    if (spender != nullptr) spender->Frame();
    // The clock moves before the game steps, so the frame already sees its own time.
    clock.AdvanceSeconds(FRAME_SECONDS);
    // Read after the taps and the spending, so the split by frame covers game.Frame alone. The
    // total after warm-up covers the whole loop body, so the two parts can add up to less than it.
    std::uint64_t before = engine::AllocationCount();
    game.Frame(FRAME_SECONDS);
    if (frame == 0 && options.progress != nullptr) {
      *options.progress << fmt::format("driftline: autoplay of {} s of game time in {}\n", options.seconds,
                                       options.dataFolder.string())
                        << std::flush;
    }
    if (frame < warmUpFrames) continue;
    std::uint64_t made = engine::AllocationCount() - before;
    if (tapped) {
      ++summary.measuredTapFrames;
      summary.allocationsInTapFrames += made;
    } else {
      summary.allocationsInOtherFrames += made;
    }
  }
  // Read before Close, so that what closing allocates stays out of the figures.
  std::uint64_t allocationsAtEnd = engine::AllocationCount();
  summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (StopRequested()) summary.stoppedBy = StopSignalName();
  game.Close();

  summary.frames = frame;
  summary.gameSeconds = static_cast<double>(frame) * FRAME_SECONDS;
  // A stop during warm-up would give a negative count: 200 - 600 frames becomes 0. The two lines
  // below test it because the warm-up marks are then still 0, and subtracting them would report
  // the whole run as measured.
  summary.measuredFrames = std::max<std::int64_t>(frame - warmUpFrames, 0);
  summary.measuredTaps = summary.measuredFrames > 0 ? summary.taps - tapsAtWarmUp : 0;
  summary.allocationsAfterWarmUp = summary.measuredFrames > 0 ? allocationsAtEnd - allocationsAtWarmUp : 0;
  TakeRecordFigures(game, summary);
  // There is no spender under the tap strategy, nor when the run ended before its second frame;
  // the spending counts then keep their zeros.
  if (spender != nullptr) {
    const SpendFigures& spent = spender->Figures();
    summary.levelsBought = spent.levelsBought;
    summary.reborns = spent.reborns;
    summary.bossesEntered = spent.bossesEntered;
    summary.discoveriesClosed = spent.discoveriesClosed;
    summary.largestGold = spent.largestGold.ToGameNotation();
  } else {
    summary.largestGold = "-";
  }
  return summary;
}

void PrintAutoplaySummary(std::ostream& out, const AutoplaySummary& s) {
  double fps = s.wallSeconds > 0 ? static_cast<double>(s.frames) / s.wallSeconds : 0;
  double ratio = s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0;
  double perFrame = s.measuredFrames > 0
                        ? static_cast<double>(s.allocationsAfterWarmUp) / static_cast<double>(s.measuredFrames)
                        : 0;
  // Divides all measured allocations by the taps, those of frames without a tap included; the
  // split further down separates them.
  double perTap = s.measuredTaps > 0
                      ? static_cast<double>(s.allocationsAfterWarmUp) / static_cast<double>(s.measuredTaps)
                      : 0;
  if (s.stoppedBy != nullptr) out << fmt::format("stopped early by {}; the record is saved\n", s.stoppedBy);
  out << fmt::format("game time: {:.1f} s ({} frames at 60 per second)\n", s.gameSeconds, s.frames);
  out << fmt::format("wall time: {:.3f} s\n", s.wallSeconds);
  out << fmt::format("frames per wall second: {:.0f}\n", fps);
  out << fmt::format("simulated-to-real ratio: {:.0f}x\n", ratio);
  out << fmt::format("taps: {}\n", s.taps);
  // Ten steps make one displayed stage, both counted from 1: index 37 prints as "4 (8/10, index
  // 37)".
  out << fmt::format("stage reached: {} ({}/10, index {})\n", s.stage / 10 + 1, s.stage % 10 + 1, s.stage);
  out << fmt::format("fish caught: {}\n", s.fishCaught);
  out << fmt::format("fish in the record: {}\n", s.fishInRecord);
  out << fmt::format("unlocked stage: index {}\n", s.unlockedStage);
  out << fmt::format("gold: {}\n", s.gold);
  out << fmt::format("attack: {}\n", s.attack);
  out << fmt::format("followers owned: {}\n", s.followersOwned);
  out << fmt::format("idle damage per second: {}\n", s.idleDps);
  out << fmt::format("strategy: {}\n", AutoplayStrategyName(s.strategy));
  out << fmt::format("levels bought: {}\n", s.levelsBought);
  out << fmt::format("reborns: {}\n", s.reborns);
  out << fmt::format("bosses entered again: {}\n", s.bossesEntered);
  out << fmt::format("discovery dialogs closed: {}\n", s.discoveriesClosed);
  out << fmt::format("species caught: {} of {}\n", s.speciesCaught, s.speciesInCatalogue);
  out << fmt::format("largest gold held: {}\n", s.largestGold);
  out << fmt::format("heap allocations after warm-up: {} in {} frames and {} taps\n", s.allocationsAfterWarmUp,
                     s.measuredFrames, s.measuredTaps);
  out << fmt::format("heap allocations per frame after warm-up: {:.3f}\n", perFrame);
  out << fmt::format("heap allocations per tap after warm-up: {:.3f}\n", perTap);
  std::int64_t otherFrames = s.measuredFrames - s.measuredTapFrames;
  out << fmt::format("  of which in frames with a tap: {:.3f} per tap frame ({} frames)\n",
                     s.measuredTapFrames > 0
                         ? static_cast<double>(s.allocationsInTapFrames) / static_cast<double>(s.measuredTapFrames)
                         : 0,
                     s.measuredTapFrames);
  out << fmt::format(
      "  and in the other frames: {:.3f} per frame ({} frames)\n",
      otherFrames > 0 ? static_cast<double>(s.allocationsInOtherFrames) / static_cast<double>(otherFrames) : 0,
      otherFrames);
}

}  // namespace driftline
